#include "engine/log/log.h"

#include <iostream>

namespace dm {

namespace {

// Past this many lines the oldest go first: a long soak or a spamming component must not
// grow the log without end.
constexpr std::size_t kMaxLines = 10000;

// A log file past this size is moved to "<name>.old" (replacing the one before) when the next
// run opens it, so the data folder holds at most about twice this much log.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

Log::Log() { lines_.reserve(256); }

Log::~Log() = default;

void Log::openFile(const std::filesystem::path& file) {
  if (file_.is_open()) file_.close();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxFileBytes) {
    std::filesystem::path old = file;
    old += ".old";
    std::filesystem::rename(file, old, ec);
  }
  file_.open(file, std::ios::out | std::ios::app);
  if (!file_.is_open()) {
    error("cannot open the log file " + file.string() +
          " for appending; lines go to standard error only (check the folder's permissions)");
  }
}

void Log::write(LogLevel level, std::string_view text) {
  const char* name = logLevelName(level);
  if (echo_) {
    std::cerr << '[' << name << "] " << text << '\n';
  }
  if (file_.is_open()) {
    // Flushed line by line so a crash still leaves the lines that led to it.
    file_ << '[' << name << "] " << text << '\n';
    file_.flush();
  }
  if (lines_.size() >= kMaxLines) {
    lines_.erase(lines_.begin());
    // The dropped line was either already taken or is lost for good; either way the next
    // untaken line moved one place to the front.
    if (taken_ > 0) --taken_;
  }
  lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> Log::takeNew() {
  std::vector<LogLine> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return fresh;
}

bool Log::contains(std::string_view text) const {
  for (const LogLine& line : lines_) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

std::size_t Log::count(std::string_view text) const {
  std::size_t n = 0;
  for (const LogLine& line : lines_) {
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace dm

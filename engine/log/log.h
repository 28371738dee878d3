// The debug log: info, warning and error lines to standard error and to a log file in the data
// folder. Tests capture lines with Log::Capture and check them; the console's `log` command
// prints the lines written since it last ran.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();

  // Opens (appends to) the log file; call once the data folder is known.
  void openFile(const std::filesystem::path& file);
  void setEcho(bool toStandardError) { echo_ = toStandardError; }

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Every line since the log was made (bounded: the oldest go first past 10,000).
  const std::vector<LogLine>& lines() const { return lines_; }
  // Lines written since the previous call (the console's `log`).
  std::vector<LogLine> takeNew();
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;

 private:
  std::vector<LogLine> lines_;
  std::size_t taken_ = 0;
  bool echo_ = true;
  std::ofstream file_;
};

}  // namespace dm

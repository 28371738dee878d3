/*
 * Checks a log that keeps its lines in memory, can echo them to standard error and can append them
 * to a file. The file tests each work in a temporary folder of their own and use the lifetime of a
 * Log object as one program run, so opening the same path again shows what the next run would
 * find. The remaining tests cover reading back: substring search, takeNew with its position that
 * moves on with each call, and how that position behaves once the memory limit drops old lines.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace dm {
namespace {

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process id keeps test runs going on at the same time apart, and leftovers under the same
// name are deleted. The folder itself is not created; a test that needs it does so.
std::filesystem::path freshFolder(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dm_log_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(Log, LevelNames) {
  EXPECT_STREQ(logLevelName(LogLevel::Info), "info");
  EXPECT_STREQ(logLevelName(LogLevel::Warning), "warning");
  EXPECT_STREQ(logLevelName(LogLevel::Error), "error");
}

TEST(Log, EchoesToStandardErrorOnlyWhenOn) {
  Log log;
  testing::internal::CaptureStderr();
  log.info("spawned wave 1");
  log.warning("no route");
  log.error("disk full");
  // Turns off only the echo: "quiet" is missing from the captured text but is still the fourth
  // stored line.
  log.setEcho(false);
  log.info("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[info] spawned wave 1\n[warning] no route\n[error] disk full\n");
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[3].text, "quiet");
}

TEST(Log, FileIsAppendedAndWrittenAtOnce) {
  const auto dir = freshFolder("file");
  // Neither the folder nor "sub" exists yet, so openFile has to create the parents.
  const auto file = dir / "sub" / "deadmile.log";
  {
    Log log;
    log.setEcho(false);
    log.openFile(file);
    log.info("first run");
    // Flushed per line: readable while the log is still open, as after a crash.
    EXPECT_EQ(readAll(file), "[info] first run\n");
  }
  {
    // Stands for the next run. The first Log was destroyed at the end of its block, and its line
    // must still be there after this one opens the file.
    Log log;
    log.setEcho(false);
    log.openFile(file);
    log.error("second run");
  }
  EXPECT_EQ(readAll(file), "[info] first run\n[error] second run\n");
  std::filesystem::remove_all(dir);
}

TEST(Log, ALargeFileIsMovedAsideWhenTheNextRunOpensIt) {
  const auto dir = freshFolder("rotate");
  const auto file = dir / "deadmile.log";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the Log opens it.
  std::ofstream(file) << std::string(2u << 20, 'x') << "\n";  // two runs' worth of a chatty game
  {
    Log log;
    log.setEcho(false);
    log.openFile(file);
    log.info("fresh run");
  }
  EXPECT_EQ(readAll(file), "[info] fresh run\n");
  auto old = file;
  old += ".old";
  // The file held 2097152 letters and a newline, one byte more than this bound, so the old content
  // was moved whole.
  EXPECT_GT(std::filesystem::file_size(old), 2u << 20);
  std::filesystem::remove_all(dir);
}

TEST(Log, UnopenableFileIsReportedAndMemoryKeepsWorking) {
  const auto dir = freshFolder("bad");
  std::filesystem::create_directories(dir / "deadmile.log");  // a folder where the file goes
  Log log;
  log.setEcho(false);
  log.openFile(dir / "deadmile.log");
  // The failure is reported through the same log, which is why it can be found in memory.
  EXPECT_EQ(log.count("cannot open the log file"), 1u);
  log.info("still here");
  EXPECT_TRUE(log.contains("still here"));
  std::filesystem::remove_all(dir);
}

TEST(Log, TakeNewReturnsOnlyLinesSinceThePreviousCall) {
  Log log;
  log.setEcho(false);
  log.info("a");
  log.info("b");
  auto first = log.takeNew();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text, "a");
  EXPECT_TRUE(log.takeNew().empty());
  log.warning("c");
  auto second = log.takeNew();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "c");
  EXPECT_EQ(second[0].level, LogLevel::Warning);
}

TEST(Log, ContainsAndCountMatchSubstrings) {
  Log log;
  log.setEcho(false);
  log.info("Vorta: video ready");
  log.info("Mediox: interstitial ready");
  log.error("Mediox: load failed");
  EXPECT_TRUE(log.contains("interstitial"));
  EXPECT_FALSE(log.contains("banner"));
  EXPECT_EQ(log.count("Mediox"), 2u);
  EXPECT_EQ(log.count("ready"), 2u);
  EXPECT_EQ(log.count("nothing"), 0u);
}

// One run against the memory limit. With expectNew at 0 there is no first new line, and
// expectFirstNew goes unused.
struct BoundCase {
  const char* name;
  int before;  // lines written, then takeNew
  int after;   // lines written after that
  std::size_t expectNew;
  std::string expectFirstNew;
};

class LogBound : public testing::TestWithParam<BoundCase> {};

TEST_P(LogBound, KeepsTheNewestTenThousandAndTakeNewStaysRight) {
  const BoundCase& c = GetParam();
  Log log;
  log.setEcho(false);
  for (int i = 0; i < c.before; ++i) log.info("old " + std::to_string(i));
  // Marks the old lines as seen, so that only lines written afterwards count as new.
  if (c.before > 0) log.takeNew();
  for (int i = 0; i < c.after; ++i) log.info("new " + std::to_string(i));
  // The limit covers seen and unseen lines together: 9999 + 5 would be 10004, and 10000 remain.
  EXPECT_EQ(log.lines().size(), std::min<std::size_t>(10000, c.before + c.after));
  EXPECT_EQ(log.lines().back().text, c.after > 0 ? "new " + std::to_string(c.after - 1)
                                                 : "old " + std::to_string(c.before - 1));
  const auto fresh = log.takeNew();
  ASSERT_EQ(fresh.size(), c.expectNew);
  if (!fresh.empty()) {
    EXPECT_EQ(fresh.front().text, c.expectFirstNew);
  }
}

// In "overrun", 3 + 10002 lines exceed the limit by five. The three old ones and "new 0" and "new
// 1" go, so "new 2" comes first. In "taken_dropped" the excess is four, all of them old, so the
// five new lines survive. The case names become test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogBound,
    testing::Values(
        // Nothing taken yet: the lines dropped were never seen.
        BoundCase{"untaken", 0, 10005, 10000, "new 5"},
        // Taken lines are dropped first; the untaken ones all come back.
        BoundCase{"taken_dropped", 9999, 5, 5, "new 0"},
        // More new lines than fit: the oldest new ones are gone too.
        BoundCase{"overrun", 3, 10002, 10000, "new 2"},
        BoundCase{"nothing_new", 10000, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dm

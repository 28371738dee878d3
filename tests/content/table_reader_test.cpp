// The data-table reader: every field by value (good, out of range, not finite, the wrong type,
// missing), one error line naming the file, the row and the field, the built-in value standing
// in; files that are not TOML, not there or not files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "content/tables/table_reader.h"
#include "engine/log/log.h"
#include "tests/support/scene_test.h"

namespace dm::content {
namespace {

// Feeds small TOML texts to TableFile and checks both the value a TableRow read returns and the
// lines it leaves in the Log. A file is parsed first, then handed out as rows or as a named
// section, then read field by field. Each read is given a fallback, which comes back when the
// field is missing or unusable. Since the number of log lines is part of what is checked, every
// case starts with a fresh Log, with echo turned off.
std::size_t count(const Log& log, LogLevel level) {
  std::size_t n = 0;
  for (const LogLine& l : log.lines()) n += l.level == level;
  return n;
}

// Joins the logged texts for failure messages, so a wrong count also prints the lines that were
// counted.
std::string all(const Log& log) {
  std::string s;
  for (const LogLine& l : log.lines()) s += l.text + "\n";
  return s;
}

TEST(TableReader, FieldsByValue) {
  // from() includes both ends, so 4 and 40 are good widths. above() leaves out its lower end, so a
  // delay of 0 is refused while 30 would be accepted.
  constexpr NumberRange width = NumberRange::from(4.0, 40.0, "metres");
  constexpr NumberRange delay = NumberRange::above(0.0, 30.0, "seconds");
  constexpr NumberRange place = NumberRange::from(-100.0, 100.0, "metres");
  // number, whole, text and vector3 return different types, so each case brings its own read and
  // comparison. That lets one table and one loop cover them all.
  struct Case {
    const char* name;
    const char* line;     // the row's one field, as written in the file
    const char* logged;   // what the one error line says after "t.toml: row 1: "; null: no line
    std::function<void(TableRow&)> read;  // reads the field and checks what it gives
  };
  // Exact float comparison works here because the accepted values and fallbacks, such as 12.5, 14
  // and 1.5, have exact binary forms. The lambdas that capture by reference use the ranges above,
  // which outlive the loop. 9223372036854775807 is the largest signed 64-bit integer: it parses as
  // TOML but does not fit an int, so it has to be refused before any narrowing.
  const Case cases[] = {
      // Numbers: integer or float, finite, in range.
      {"a float", "w = 12.5", nullptr, [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 12.5f); }},
      {"an integer where a float goes", "w = 12", nullptr, [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 12.0f); }},
      {"the bottom of a closed range", "w = 4", nullptr, [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 4.0f); }},
      {"the top of a closed range", "w = 40.0", nullptr, [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 40.0f); }},
      {"below the range", "w = 3.99", "w = 3.99 must be from 4 to 40 metres; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"far above it", "w = 1e30", "w = 1e+30 must be from 4 to 40 metres; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"an open bottom refuses its own end", "d = 0", "d = 0 must be above 0 and at most 30 seconds; using 1.5",
       [&](TableRow& r) { EXPECT_EQ(r.number("d", 1.5f, delay), 1.5f); }},
      {"nan", "w = nan", "w = nan is not a finite number; it must be a number from 4 to 40 metres; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"minus infinity", "w = -inf", "w = -inf is not a finite number",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"a text for a number", "w = \"wide\"", "w must be a number from 4 to 40 metres, not a text; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"true for a number", "w = true", "w must be a number from 4 to 40 metres, not true or false; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      {"a missing number", "other = 1", "w is missing; using 14",
       [&](TableRow& r) { EXPECT_EQ(r.number("w", 14.0f, width), 14.0f); }},
      // Whole numbers.
      {"a whole number", "cash = 500", nullptr, [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 500); }},
      {"a whole number written as a float", "cash = 500.0", nullptr,
       [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 500); }},
      {"a fraction for a whole number", "cash = 2.5", "cash = 2.5 must be a whole number from 0 to 1000; using 7",
       [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 7); }},
      {"a whole number past the int range", "cash = 9223372036854775807", "must be a whole number from 0 to 1000",
       [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 7); }},
      {"a negative whole number", "cash = -1", "cash = -1 must be a whole number from 0 to 1000; using 7",
       [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 7); }},
      {"true for a whole number", "cash = true", "not true or false; using 7",
       [](TableRow& r) { EXPECT_EQ(r.whole("cash", 7, 0, 1000), 7); }},
      // Texts.
      {"a text", "page = \"https://x.example/\"", nullptr,
       [](TableRow& r) { EXPECT_EQ(r.text("page", "b"), "https://x.example/"); }},
      {"an empty text", "page = \"\"", "page must be a text that is not empty; using \"b\"",
       [](TableRow& r) { EXPECT_EQ(r.text("page", "b"), "b"); }},
      {"a number for a text", "page = 3", "page must be a text that is not empty, not a number; using \"b\"",
       [](TableRow& r) { EXPECT_EQ(r.text("page", "b"), "b"); }},
      // Three numbers.
      {"a point", "at = [1, -2.5, 100]", nullptr,
       [&](TableRow& r) { EXPECT_EQ(r.vector3("at", glm::vec3(7.0f), place), glm::vec3(1.0f, -2.5f, 100.0f)); }},
      {"a point with two numbers", "at = [1, 2]", "at must be three numbers [x, y, z], each from -100 to 100 metres",
       [&](TableRow& r) { EXPECT_EQ(r.vector3("at", glm::vec3(7.0f), place), glm::vec3(7.0f)); }},
      {"a point with nan", "at = [nan, 0, 0]", "at = [nan, 0, 0] must be three numbers",
       [&](TableRow& r) { EXPECT_EQ(r.vector3("at", glm::vec3(7.0f), place), glm::vec3(7.0f)); }},
      {"a point far off", "at = [0, 0, 5e6]", "at = [0, 0, 5e+06] must be three numbers [x, y, z], each from -100 to "
       "100 metres; using [7, 7, 7]",
       [&](TableRow& r) { EXPECT_EQ(r.vector3("at", glm::vec3(7.0f), place), glm::vec3(7.0f)); }},
      {"a point with a text in it", "at = [0, \"up\", 0]", "at = [0, a text, 0] must be three numbers",
       [&](TableRow& r) { EXPECT_EQ(r.vector3("at", glm::vec3(7.0f), place), glm::vec3(7.0f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    log.setEcho(false);
    // The case's line is the only field of the only [[row]] table, which is why the messages below
    // say row 1. The missing-number case still writes another field, so the row itself is there
    // and only w is absent.
    TableFile file("[[row]]\n" + std::string(c.line) + "\n", "t.toml", "test table", log);
    std::vector<TableRow> rows = file.rows("row", "row");
    // Has to stop the test on failure, since rows[0] is used next.
    ASSERT_EQ(rows.size(), 1u);
    c.read(rows[0]);
    if (c.logged) {
      // Exactly one error is required, and the test stops otherwise, because lines()[0] needs a
      // line to exist.
      ASSERT_EQ(count(log, LogLevel::Error), 1u) << all(log);
      // rfind with position 0 can match only at the start, so this checks a prefix.
      EXPECT_EQ(log.lines()[0].text.rfind("test table t.toml: row 1: ", 0), 0u) << log.lines()[0].text;
      // A search and not an equality, so a case may give just a fragment, such as "not true or
      // false; using 7".
      EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
    } else {
      // Stricter than counting errors: a good value must leave no line of any level.
      EXPECT_TRUE(log.lines().empty()) << all(log);
    }
  }
}

TEST(TableReader, FieldsNothingReadsAreNamedOnce) {
  Log log;
  log.setEcho(false);
  // The second key is a misspelling of the first with a different value, so reading 1.0 shows that
  // 2.0 was not taken for it.
  TableFile file("[settings]\ndelay = 1.0\ndelya = 2.0\n", "t.toml", "test table", log);
  TableRow settings = file.section("settings");
  EXPECT_EQ(settings.number("delay", 0.5f, NumberRange::from(0.0, 5.0)), 1.0f);
  // Comes after the reads, because a field counts as unread until something has asked for it;
  // delay has been read by now and is not named.
  settings.reportUnread();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "test table t.toml: settings: delya is not a field the game reads; ignored");
}

TEST(TableReader, ABrokenFileIsOneLineAndEveryFieldIsBuiltIn) {
  // Asks for a section and for rows just as with a good file. Both must still answer, with the
  // fallback and with no rows, and the line counts after each call show that these reads add no
  // errors of their own.
  const auto readAll = [](TableFile& file) {
    TableRow s = file.section("settings");
    EXPECT_EQ(s.number("delay", 0.5f, NumberRange::from(0.0, 5.0)), 0.5f);
    EXPECT_EQ(file.rows("row", "row").size(), 0u);
  };
  {
    Log log;
    log.setEcho(false);
    // The header lacks its closing bracket. The delay line after it is well formed, yet its 1.0
    // must not be used: readAll expects the fallback of 0.5.
    TableFile file("[settings\ndelay = 1.0\n", "t.toml", "test table", log);
    EXPECT_FALSE(file.parsed());
    readAll(file);
    ASSERT_EQ(log.lines().size(), 1u) << all(log);
    EXPECT_NE(log.lines()[0].text.find("test table t.toml is not valid TOML"), std::string::npos);
  }
  // Not there, and a folder where the file should be.
  dm::test::TempDir dir;
  // A folder passes a plain existence check but cannot be read as a file, so it needs its own case
  // beside the absent name.
  std::filesystem::create_directory(dir.path() / "folder.toml");
  for (const char* name : {"absent.toml", "folder.toml"}) {
    SCOPED_TRACE(name);
    Log log;
    log.setEcho(false);
    TableFile file = TableFile::load(dir.path() / name, "test table", log);
    readAll(file);
    ASSERT_EQ(log.lines().size(), 1u) << all(log);
    // The whole path is expected in the message, not just the file's name.
    EXPECT_NE(log.lines()[0].text.find((dir.path() / name).string() + " cannot be read"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("--content-dir"), std::string::npos);
  }
  // A readable file reads.
  Log log;
  log.setEcho(false);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before load() opens it.
  std::ofstream(dir.path() / "good.toml") << "[settings]\ndelay = 2.0\n";
  TableFile good = TableFile::load(dir.path() / "good.toml", "test table", log);
  // 2.0 differs from the fallback of 0.5, so the value must have come from the file.
  EXPECT_EQ(good.section("settings").number("delay", 0.5f, NumberRange::from(0.0, 5.0)), 2.0f);
  EXPECT_TRUE(log.lines().empty()) << all(log);
}

}  // namespace
}  // namespace dm::content

// The one reader of the game's data tables (content/data/*.toml, shipped in data/ beside the
// executable). A table is read field by field: each field has a type, a built-in value and a
// range, and whatever is missing, of the wrong type, not a finite number or out of range is
// reported on one error line naming the file, the row and the field, with the built-in value
// standing in. Nothing a table holds can take the game past the ranges its code is built for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <toml++/toml.h>

namespace dm {
class Log;
}

namespace dm::content {

// The numbers a field accepts: finite, from `min` to `max` (either end may be open).
struct NumberRange {
  double min = 0.0;
  double max = 0.0;
  bool aboveMin = false;  // min itself is refused
  bool belowMax = false;  // max itself is refused
  const char* unit = "";  // "seconds", "metres": how the error line names the figure

  static constexpr NumberRange from(double lo, double hi, const char* unit = "") { return {lo, hi, false, false, unit}; }
  static constexpr NumberRange above(double lo, double hi, const char* unit = "") { return {lo, hi, true, false, unit}; }
  static constexpr NumberRange between(double lo, double hi, const char* unit = "") {
    return {lo, hi, true, true, unit};
  }
  bool holds(double v) const;
  std::string describe() const;  // "from -360 to 360 degrees", "above 0 and at most 30 seconds"
};

class TableFile;

// One row of a table: a [section] or one entry of an [[array]], named for error lines
// ("mission 4", "settings"). Remembers the fields it was asked for, so `reportUnread` can name
// the ones the game does not know (a typing slip in a field name, a field that is gone).
class TableRow {
 public:
  TableRow(TableFile& file, const toml::table* table, std::string name);

  const std::string& name() const { return name_; }
  bool exists() const { return table_ != nullptr; }

  float number(std::string_view field, float fallback, const NumberRange& range);
  int whole(std::string_view field, int fallback, int min, int max);
  std::string text(std::string_view field, const std::string& fallback);
  // Three numbers [x, y, z], each in `range`.
  glm::vec3 vector3(std::string_view field, const glm::vec3& fallback, const NumberRange& range);

  // One error line "<table> <file>: <row>: <what>".
  void problem(std::string_view what) const;
  // Warns once for each field of the row that nothing read.
  void reportUnread();

 private:
  const toml::node* field(std::string_view name, const std::string& fallback);
  std::optional<double> finiteNumber(std::string_view field, const toml::node& node, const std::string& expected,
                                     const std::string& fallback);

  TableFile* file_;
  const toml::table* table_;
  std::string name_;
  std::vector<std::string> read_;
};

// One table, parsed from text. A file that is not valid TOML is reported once and reads as an
// empty table (every row missing), so the built-in values stand in everywhere.
class TableFile {
 public:
  // `kind` names the table on error lines ("mission table"); `source` is the file it came from.
  TableFile(std::string_view text, std::string source, std::string kind, Log& log);
  // Reads `file`; a missing or unreadable file is reported once and reads as an empty table.
  static TableFile load(const std::filesystem::path& file, std::string kind, Log& log);

  bool parsed() const { return parsed_; }
  const std::string& source() const { return source_; }

  // The [name] section; a missing one is reported (unless `required` is false) and reads as
  // an empty row.
  TableRow section(std::string_view name, bool required = true);
  // The entries of the [[name]] array, named "<rowName> 1", "<rowName> 2", ... An entry that
  // is not a table is reported and reads as an empty row.
  std::vector<TableRow> rows(std::string_view name, std::string_view rowName);

  void problem(std::string_view where, std::string_view what);
  void warn(std::string_view where, std::string_view what);

 private:
  TableFile(std::string source, std::string kind, Log& log) : source_(std::move(source)), kind_(std::move(kind)), log_(&log) {}

  toml::table doc_;
  std::string source_;
  std::string kind_;
  Log* log_;
  bool parsed_ = false;
};

// How a number reads on an error line: shortest exact form ("14", "0.5", "1e+30", "nan").
std::string formatNumber(double v);

}  // namespace dm::content

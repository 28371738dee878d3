/*
 * Reads the game's data from TOML files and gives a built-in value for whatever is missing or
 * wrong, logging why. TableFile::load reads the file and the constructor parses it; section and
 * rows then hand out TableRows, whose getters look up a field, check it and return it or the
 * caller's fallback. Rows point back at the TableFile and into its document, so the file must
 * outlive them and stay where it is. Each lookup is remembered, so reportUnread belongs after the
 * last read of a row.
 */
#include "content/tables/table_reader.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/log.h"

namespace dm::content {

namespace {

// What a node holds, as the error line says it: "... must be a number, not a text".
const char* kindOf(const toml::node& node) {
  // Integers and floating point numbers share one wording because the getters accept either.
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer:
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "a list";
    default: return "a date or time";
  }
}

std::string formatVector(const glm::vec3& v) {
  return "[" + formatNumber(v.x) + ", " + formatNumber(v.y) + ", " + formatNumber(v.z) + "]";
}

}  // namespace

// Six significant digits hide the noise of a float widened to double: 0.06f prints as 0.06, not
// 0.0599999987. Large values turn to exponents, so 1234567 prints as 1.23457e+06.
std::string formatNumber(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// --- Ranges -----------------------------------------------------------------------------------

bool NumberRange::holds(double v) const {
  // Infinity and NaN are refused first, so even a range with an infinite bound cannot let them in.
  if (!std::isfinite(v)) return false;
  // Each end is open or closed on its own: with min 0 and aboveMin set, 0 fails and 0.001 passes.
  if (aboveMin ? !(v > min) : !(v >= min)) return false;
  return belowMax ? v < max : v <= max;
}

// Words the range for the error lines: "from 0 to 1" when both ends are included, "above 0 and at
// most 5" when only the lower one is not.
std::string NumberRange::describe() const {
  std::string s;
  if (!aboveMin && !belowMax)
    s = "from " + formatNumber(min) + " to " + formatNumber(max);
  else
    s = std::string(aboveMin ? "above " : "at least ") + formatNumber(min) + (belowMax ? " and below " : " and at most ") +
        formatNumber(max);
  // The unit is dereferenced, so it must be an empty string, not null, when there is none.
  if (*unit) s += std::string(" ") + unit;
  return s;
}

// --- One row ----------------------------------------------------------------------------------

TableRow::TableRow(TableFile& file, const toml::table* table, std::string name)
    : file_(&file), table_(table), name_(std::move(name)) {}

void TableRow::problem(std::string_view what) const { file_->problem(name_, what); }

// The common first step of the getters. Null means the caller returns its fallback, and any report
// has already been made.
const toml::node* TableRow::field(std::string_view name, const std::string& fallback) {
  // Recorded before any check, so a field with a bad value still counts as known to reportUnread.
  read_.emplace_back(name);
  if (!table_) return nullptr;  // the row itself is missing: reported once, where it was looked up
  const toml::node* node = table_->get(name);
  if (!node) problem(std::string(name) + " is missing; using " + fallback);
  return node;
}

std::optional<double> TableRow::finiteNumber(std::string_view name, const toml::node& node, const std::string& expected,
                                             const std::string& fallback) {
  const std::string f(name);
  if (!node.is_number()) {
    problem(f + " must be " + expected + ", not " + kindOf(node) + "; using " + fallback);
    return std::nullopt;
  }
  // TOML keeps 5 and 5.0 as different types; both become a double here, so a table may use either.
  const double v = node.is_integer() ? static_cast<double>(*node.value<std::int64_t>()) : *node.value<double>();
  // TOML allows inf and nan as numbers, so the type check above does not stop them.
  if (!std::isfinite(v)) {
    problem(f + " = " + formatNumber(v) + " is not a finite number; it must be " + expected + "; using " + fallback);
    return std::nullopt;
  }
  return v;
}

// Checks in order: present, a number, finite, in range. The first failure logs one line and
// returns the fallback, which is not itself checked against the range.
float TableRow::number(std::string_view name, float fallback, const NumberRange& range) {
  const toml::node* node = field(name, formatNumber(fallback));
  if (!node) return fallback;
  const std::string expected = "a number " + range.describe();
  const std::optional<double> v = finiteNumber(name, *node, expected, formatNumber(fallback));
  if (!v) return fallback;
  if (!range.holds(*v)) {
    problem(std::string(name) + " = " + formatNumber(*v) + " must be " + range.describe() + "; using " +
            formatNumber(fallback));
    return fallback;
  }
  return static_cast<float>(*v);
}

int TableRow::whole(std::string_view name, int fallback, int min, int max) {
  const toml::node* node = field(name, std::to_string(fallback));
  if (!node) return fallback;
  const std::string rule = "from " + std::to_string(min) + " to " + std::to_string(max);
  const std::string expected = "a whole number " + rule;
  const std::optional<double> v = finiteNumber(name, *node, expected, std::to_string(fallback));
  if (!v) return fallback;
  // 3.0 passes as 3 and 3.5 is refused. The bounds are tested before the cast below, since casting
  // a double that does not fit an int is undefined.
  if (*v != std::floor(*v) || *v < min || *v > max) {
    problem(std::string(name) + " = " + formatNumber(*v) + " must be " + expected + "; using " +
            std::to_string(fallback));
    return fallback;
  }
  return static_cast<int>(*v);
}

std::string TableRow::text(std::string_view name, const std::string& fallback) {
  const toml::node* node = field(name, "\"" + fallback + "\"");
  if (!node) return fallback;
  const std::optional<std::string> v = node->is_string() ? node->value<std::string>() : std::nullopt;
  // An empty text is refused too. It has the right kind, so only a value of another kind adds
  // words such as ", not a number" to the message.
  if (!v || v->empty()) {
    problem(std::string(name) + " must be a text that is not empty" + (v ? "" : std::string(", not ") + kindOf(*node)) +
            "; using \"" + fallback + "\"");
    return fallback;
  }
  return *v;
}

// All or nothing: one bad component drops the whole vector for the fallback, so file and built-in
// values are never mixed.
glm::vec3 TableRow::vector3(std::string_view name, const glm::vec3& fallback, const NumberRange& range) {
  const toml::node* node = field(name, formatVector(fallback));
  if (!node) return fallback;
  const std::string rule = "three numbers [x, y, z], each " + range.describe();
  const toml::array* list = node->as_array();
  if (!list || list->size() != 3) {
    problem(std::string(name) + " must be " + rule + "; using " + formatVector(fallback));
    return fallback;
  }
  glm::vec3 v{0.0f};
  // Collects all three entries as the error shows them, so the loop goes on after a bad one: a
  // list of 1, a string and 3 is reported as [1, a text, 3].
  std::string written = "[";
  bool ok = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const toml::node& n = *list->get(i);
    // A plain number and a flag rather than an optional: g++ 12 sees the optional's value
    // as maybe unset once holds() is inlined.
    const bool number = n.is_integer() || n.is_floating_point();
    const double x = n.is_integer() ? static_cast<double>(n.value<std::int64_t>().value_or(0))
                                    : n.value<double>().value_or(0.0);
    written += (i ? ", " : "") + (number ? formatNumber(x) : std::string(kindOf(n)));
    ok = ok && number && range.holds(x);
    if (number) v[static_cast<int>(i)] = static_cast<float>(x);
  }
  if (!ok) {
    problem(std::string(name) + " = " + written + "] must be " + rule + "; using " + formatVector(fallback));
    return fallback;
  }
  return v;
}

// Catches misspelt names. If a table says "damge", reading "damage" reports it missing, and this
// warns that "damge" is not read. Called too early, it would warn about good fields that are still
// to be read.
void TableRow::reportUnread() {
  if (!table_) return;
  for (const auto& [key, node] : *table_) {
    bool known = false;
    for (const std::string& r : read_) known = known || r == key.str();
    if (!known) file_->warn(name_, std::string(key.str()) + " is not a field the game reads; ignored");
  }
}

// --- One file ---------------------------------------------------------------------------------

TableFile::TableFile(std::string_view text, std::string source, std::string kind, Log& log)
    : source_(std::move(source)), kind_(std::move(kind)), log_(&log) {
  // parsed_ is set only once the parse has succeeded. After a failure the document holds nothing,
  // lookups find no tables, and the getters return their fallbacks.
  try {
    doc_ = toml::parse(text, source_);
    parsed_ = true;
  } catch (const toml::parse_error& e) {
    std::ostringstream where;
    where << e.source().begin;
    log_->error(kind_ + " " + source_ + " is not valid TOML (" + std::string(e.description()) + " at " + where.str() +
                "); playing with the built-in values. Fix the file and restart.");
  }
}

// An unreadable file still yields a usable TableFile, so callers need no separate path for it.
TableFile TableFile::load(const std::filesystem::path& file, std::string kind, Log& log) {
  std::error_code ec;
  std::string why;
  // The error_code forms report a failed check by their result instead of throwing.
  if (!std::filesystem::exists(file, ec))
    why = "it is not there";
  else if (!std::filesystem::is_regular_file(file, ec))
    why = "it is not a file";
  std::ostringstream text;
  // An empty reason means no fault so far. An empty file passes as well: it is valid TOML, and its
  // required sections are then reported missing.
  if (why.empty()) {
    std::ifstream in(file, std::ios::binary);
    if (in) text << in.rdbuf();
    if (!in || in.bad()) why = "it cannot be opened for reading";
  }
  if (!why.empty()) {
    log.error(kind + " " + file.string() + " cannot be read (" + why +
              "); playing with the built-in values. Reinstall the game's data/ folder beside the executable, "
              "or point --content-dir at a folder holding " + file.filename().string() + ".");
    return TableFile(file.string(), std::move(kind), log);
  }
  return TableFile(text.str(), file.string(), std::move(kind), log);
}

// Always returns a row; without a table, its getters give their fallbacks.
TableRow TableFile::section(std::string_view name, bool required) {
  const toml::table* t = doc_.get_as<toml::table>(name);
  // An optional section may be absent without a word, but a name that is there and is not a table
  // is reported either way.
  if (!t && parsed_ && (required || doc_.contains(name)))
    problem(name, "the [" + std::string(name) + "] table is missing; using the built-in values");
  return TableRow(*this, t, std::string(name));
}

// An absent list gives no rows and no report, so a caller that needs rows has to check for an
// empty result.
std::vector<TableRow> TableFile::rows(std::string_view name, std::string_view rowName) {
  std::vector<TableRow> out;
  const toml::node* node = doc_.get(name);
  if (!node) return out;
  const toml::array* list = node->as_array();
  if (!list) {
    problem(name, std::string(name) + " must be a list of [[" + std::string(name) + "]] tables");
    return out;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    // Rows are counted from 1 in messages, so index 0 of "weapon" is "weapon 1".
    const std::string rn = std::string(rowName) + " " + std::to_string(i + 1);
    const toml::table* t = list->get(i)->as_table();
    // A bad entry still gets its row, which keeps positions in step with the file: of three
    // entries with the second bad, three rows come back and the second uses fallbacks.
    if (!t) problem(rn, "is not a table; using the built-in values");
    out.emplace_back(*this, t, rn);
  }
  return out;
}

// Silent when the file did not parse: that was logged once, and a line for each field would bury
// it.
void TableFile::problem(std::string_view where, std::string_view what) {
  if (parsed_) log_->error(kind_ + " " + source_ + ": " + std::string(where) + ": " + std::string(what));
}

void TableFile::warn(std::string_view where, std::string_view what) {
  if (parsed_) log_->warning(kind_ + " " + source_ + ": " + std::string(where) + ": " + std::string(what));
}

}  // namespace dm::content

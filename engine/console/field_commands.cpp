// The console's commands on components' public fields and on what the scene holds:
// get, set, count and objects.
#include <ostream>
#include <vector>

#include "engine/console/words.h"
#include "engine/core/world.h"

namespace dm {

namespace {

// A field as a command names it: NAME, NAME[INDEX] or NAME[INDEX].MEMBER.
struct FieldPath {
  std::string name;
  // Tells NAME from NAME[0], since index is 0 in both.
  bool indexed = false;
  std::size_t index = 0;
  std::string member;

  // Rebuilt from the parsed parts rather than kept from the input, so "levelDetails[02]" is
  // printed as "levelDetails[2]".
  std::string text() const {
    std::string t = name;
    if (indexed) t += "[" + std::to_string(index) + "]";
    if (!member.empty()) t += "." + member;
    return t;
  }
};

// Splits at the first '[' and the ']' after it. In "levelDetails[2].LevelTime" these sit at 12 and
// 14, so the name is the first 12 characters, the index is read from "2", and the member starts at
// 16. A word without '[' is taken whole as the name, and findField later decides whether it
// exists. On failure path is left untouched.
bool parsePath(const std::string& word, FieldPath& path, std::string& why) {
  const std::size_t open = word.find('[');
  if (open == std::string::npos) {
    path.name = word;
    return true;
  }
  const std::size_t close = word.find(']', open);
  int index = -1;
  // After ']' the word must end, or go on with a dot and at least one more character: "a[1]" and
  // "a[1].b" pass, "a[1]." and "a[1]x" do not.
  const bool tailOk = close != std::string::npos &&
                      (close + 1 == word.size() || (word[close + 1] == '.' && close + 2 < word.size()));
  // tailOk is tested before the substr because it also proves that a ']' was found. parseInt
  // accepts "-1", so the sign is checked here, before the cast to size_t would turn it into a huge
  // index.
  if (open == 0 || !tailOk || !parseInt(word.substr(open + 1, close - open - 1), index) || index < 0) {
    why = "\"" + word + "\" names no field: write NAME, NAME[INDEX] or NAME[INDEX].MEMBER";
    return false;
  }
  path.name = word.substr(0, open);
  path.indexed = true;
  path.index = static_cast<std::size_t>(index);
  if (close + 1 < word.size()) path.member = word.substr(close + 2);
  return true;
}

// A name as a console word: in double quotes when it holds a space.
std::string asWord(const std::string& name) {
  return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}

// The value must hold the alternative that belongs to kind, as std::get throws otherwise. Bool is
// read as an int because that is how a Value carries it.
std::string formatValue(FieldKind kind, const Value& v) {
  switch (kind) {
    case FieldKind::Int: return std::to_string(std::get<int>(v));
    case FieldKind::Float: return formatFloat(std::get<float>(v));
    case FieldKind::Bool: return std::get<int>(v) ? "true" : "false";
    case FieldKind::String: return std::get<std::string>(v);
    case FieldKind::Object: {
      const SceneObject* o = std::get<ObjectRef>(v).get();
      return o ? asWord(o->name()) : "none";
    }
  }
  return "?";
}

// Handles true, false and none itself and leaves the other words to readArgument. When it returns
// false, why holds the reason.
bool readValue(World& w, FieldKind kind, const std::string& word, Value& out, std::string& why) {
  switch (kind) {
    case FieldKind::Bool:
      if (word != "true" && word != "false") {
        why = "\"" + word + "\" is not true or false";
        return false;
      }
      out = word == "true" ? 1 : 0;
      return true;
    case FieldKind::Object:
      // Tested before any lookup by name; it yields the empty reference that formatValue prints as
      // the same word.
      if (word == "none") {
        out = ObjectRef();
        return true;
      }
      return readArgument(w, ArgKind::Object, word, out, why);
    case FieldKind::Int: return readArgument(w, ArgKind::Int, word, out, why);
    case FieldKind::Float: return readArgument(w, ArgKind::Float, word, out, why);
    case FieldKind::String: return readArgument(w, ArgKind::String, word, out, why);
  }
  return false;
}

// Whether any component class, or anything in the scene, goes by this name.
bool knownType(World& w, const std::string& type) {
  // The registry is asked first, so a registered class with nothing in the scene is still known,
  // and the commands can report that instead of a mistyped name.
  return findComponentType(type) || w.findComponentByType(type, true);
}

// The components of a type on every object of the scene (or on one), in creation order.
std::vector<Component*> componentsOfType(World& w, const std::string& type, const SceneObject* on) {
  // Matches the component's own type name, not its base classes, and does not filter by active
  // state; callers do that. The pointers are borrowed from the objects, so use them within the
  // command and don't keep them.
  std::vector<Component*> found;
  auto collect = [&](const SceneObject& o) {
    for (const auto& c : o.components())
      if (c->type().name() == type) found.push_back(c.get());
  };
  if (on)
    collect(*on);
  else
    w.forEachObject(collect);
  return found;
}

// Lists at most three objects to keep the message short: five components give "A, B, C, ...".
std::string namesOf(const std::vector<Component*>& list) {
  std::string names;
  for (std::size_t i = 0; i < list.size() && i < 3; ++i) names += (i ? ", " : "") + asWord(list[i]->object().name());
  return list.size() > 3 ? names + ", ..." : names;
}

// The component a field command works on: the one active component of `type` in the scene,
// or the one on the named object (active or not).
ConsoleResult findTarget(World& w, const std::string* objectName, const std::string& type, const char* command,
                         Component*& target) {
  // The type is checked before the object, so a mistyped type is reported as such even when the
  // object name is wrong too. target is written only on success.
  if (!knownType(w, type)) return fail("no component type \"" + type + "\"");
  if (objectName) {
    SceneObject* o = namedObject(w, *objectName);
    if (!o) return fail("no object named \"" + *objectName + "\"");
    const std::vector<Component*> on = componentsOfType(w, type, o);
    if (on.empty()) return fail("\"" + *objectName + "\" has no " + type);
    // A command has no way to say which of several it means, so this is refused rather than
    // settled by order.
    if (on.size() > 1) return fail("\"" + *objectName + "\" has " + std::to_string(on.size()) + " " + type + "s");
    target = on.front();
    return {};
  }
  std::vector<Component*> all = componentsOfType(w, type, nullptr);
  // Counted before the inactive ones are erased, so the message can tell "no active T in the
  // scene" (some exist, all inactive) from "no T in the scene".
  const std::size_t present = all.size();
  std::erase_if(all, [](const Component* c) { return !c->activeAndEnabled(); });
  if (all.empty()) return fail("no " + std::string(present ? "active " : "") + type + " in the scene");
  if (all.size() > 1)
    return fail(std::to_string(all.size()) + " active " + type + " in the scene (" + namesOf(all) +
                "); name the object: " + command + " OBJECT " + type + " FIELD");
  target = all.front();
  return {};
}

// The field a path names on `type`, with the path's index checked against it.
ConsoleResult findField(const Component& c, const FieldPath& path, const Field*& field) {
  const ComponentType& type = c.type();
  const std::string named = type.name() + "." + path.text();
  // With an empty member this gives the first field registered under the name, which is enough to
  // tell whether it is a list.
  field = type.findField(path.name, path.member);
  if (!field) {
    // The second lookup ignores the member, which separates an unknown field from a known field
    // with an unknown member.
    if (!type.findField(path.name)) return fail(type.name() + " has no field \"" + path.name + "\"");
    return fail(type.name() + "." + path.name + " has no member \"" + path.member + "\"");
  }
  // A list named without an index passes here; get then prints its length and set refuses it.
  if (!path.indexed) return {};
  if (!field->list) return fail(type.name() + "." + path.name + " is not a list");
  // For "levelDetails[2]" the lookup returned the first registered member, so accepting it would
  // silently read or write that one. Its name serves as the example in the message.
  if (path.member.empty() && !field->member.empty())
    return fail(named + " is a record: name its member, as " + path.text() + "." + field->member);
  // The accessors index the vector without a check of their own, so this one keeps them in range:
  // with 3 entries, 0 to 2 pass. size is set for lists only, hence the list test above.
  const std::size_t size = field->size(c);
  if (path.index >= size)
    return fail(named + " is out of range: the list has " + std::to_string(size) + " entries");
  return {};
}

// What a get or a set names: [OBJECT] TYPE FIELD, then `extra` words of its own.
struct NamedField {
  // Both pointers are borrowed, and both are set only once findNamedField succeeds.
  Component* component = nullptr;
  const Field* field = nullptr;
  FieldPath path;
  std::string named;  // TYPE.FIELD as printed
};

ConsoleResult findNamedField(World& w, const std::vector<std::string>& a, std::size_t extra, const char* command,
                             const char* usage, NamedField& n) {
  // The words exclude the command itself. With extra = 1, "set GamePlay speed 2" has 3 words and
  // "set Player GamePlay speed 2" has 4; the fourth means an object comes first and moves type and
  // field along by one.
  if (a.size() != 2 + extra && a.size() != 3 + extra) return fail(std::string("usage: ") + usage);
  const bool onObject = a.size() == 3 + extra;
  const std::string& type = a[onObject ? 1 : 0];
  std::string why;
  if (!parsePath(a[onObject ? 2 : 1], n.path, why)) return fail(why);
  if (auto r = findTarget(w, onObject ? &a[0] : nullptr, type, command, n.component); !r.ok) return r;
  if (auto r = findField(*n.component, n.path, n.field); !r.ok) return r;
  n.named = type + "." + n.path.text();
  return {};
}

}  // namespace

void addFieldCommands(Console& console) {
  // The commands capture this world by reference, so it must outlive their use.
  World& w = console.world();

  console.addCommand("get", "get [OBJECT] TYPE FIELD", [&w](const std::vector<std::string>& a, std::ostream& out) {
    NamedField n;
    if (auto r = findNamedField(w, a, 0, "get", "get [OBJECT] TYPE FIELD", n); !r.ok) return r;
    out << n.named << " = ";
    // A whole list prints as its length. For a plain field the index stays 0 and its getter
    // ignores it.
    if (n.field->list && !n.path.indexed)
      out << n.field->size(*n.component);
    else
      out << formatValue(n.field->kind, n.field->get(*n.component, n.path.index));
    out << "\n";
    return ConsoleResult{};
  });
  console.addCommand("set", "set [OBJECT] TYPE FIELD VALUE", [&w](const std::vector<std::string>& a) {
    NamedField n;
    if (auto r = findNamedField(w, a, 1, "set", "set [OBJECT] TYPE FIELD VALUE", n); !r.ok) return r;
    const Field& f = *n.field;
    if (f.list && !n.path.indexed)
      return fail(n.named + " is a list: set its entries, as " + n.path.name + "[0]" +
                  (f.member.empty() ? "" : "." + f.member));
    Value v;
    std::string why;
    // Converts the word to the field's kind first, so a bad word never reaches the setter.
    if (!readValue(w, f.kind, a.back(), v, why)) return fail(n.named + ": " + why);
    // The setter can still refuse a well-formed value, for instance an object that lacks the
    // component a Ref field needs. Its reason reads on from the field's name ("takes an object
    // with a ...").
    why = f.set(*n.component, n.path.index, v);
    if (!why.empty()) return fail(n.named + " " + why);
    return ConsoleResult{};
  });
  console.addCommand("count", "count TYPE", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1) return fail("usage: count TYPE");
    if (!knownType(w, a[0])) return fail("no component type \"" + a[0] + "\"");
    std::size_t active = 0;
    // A known type with no active component prints 0 and is not an error.
    for (const Component* c : componentsOfType(w, a[0], nullptr))
      if (c->activeAndEnabled()) ++active;
    out << a[0] << ": " << active << " active\n";
    return ConsoleResult{};
  });
  console.addCommand("objects", "objects TAG", [&w](const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1) return fail("usage: objects TAG");
    std::vector<SceneObject*> tagged;
    w.findWithTag(a[0], tagged);
    out << a[0] << ":";
    for (const SceneObject* o : tagged) out << " " << asWord(o->name());
    // A tag that matches nothing still succeeds and prints "none".
    out << (tagged.empty() ? " none\n" : "\n");
    return ConsoleResult{};
  });
}

}  // namespace dm

// What the runtime knows of a component class: its name, the operations it offers by name
// (bound by scene data to buttons and events, called by delayed invocation and the console),
// the named messages it answers and its public settings by name (read and written by the
// console's `get` and `set`).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace dm {

class Component;
class SceneObject;

struct Operation {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

struct MessageHandler {
  std::string name;
  std::function<void(Component&, const MessageArg&)> call;
};

// What a public setting holds. A bool travels as an int (0 or 1) in a Value, a reference to a
// component as a reference to the object that carries it.
enum class FieldKind { Int, Float, Bool, String, Object };
const char* fieldKindName(FieldKind kind);

// A public setting by name. A list reads as its length, and its entries by index; a list of
// records (levelDetails) is reached one member at a time (levelDetails[2].LevelTime), one
// Field for each member registered.
struct Field {
  std::string name;
  std::string member;  // lists of records: the member of each entry this field reaches
  FieldKind kind = FieldKind::Int;
  bool list = false;
  std::function<std::size_t(const Component&)> size;  // lists only
  // The value; of entry `index` for a list (the caller checks the index against size).
  std::function<Value(const Component&, std::size_t index)> get;
  // Writes the value; returns why it was refused, or nothing.
  std::function<std::string(Component&, std::size_t index, const Value&)> set;
};

class ComponentType {
 public:
  template <class T>
  static ComponentType build(std::string name);

  const std::string& name() const { return name_; }
  // Null for an unknown name, with why in `why` when given ("GamePlay has no operation ...").
  const Operation* findOperation(std::string_view name, std::string* why = nullptr) const;
  // The operation `name` if it takes an argument of kind `given`; otherwise null, and why.
  const Operation* operationFor(std::string_view name, ArgKind given, std::string& why) const;
  const MessageHandler* findMessage(std::string_view name) const;
  const std::vector<Operation>& operations() const { return operations_; }
  // A field by name; `member` picks the member of a list of records (empty: the first field
  // of that name, which gives a list's length).
  const Field* findField(std::string_view name, std::string_view member = {}) const;
  const std::vector<Field>& fields() const { return fields_; }

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  std::vector<Operation> operations_;
  std::vector<MessageHandler> messages_;
  std::vector<Field> fields_;
};

// Every component class of the program, known from its start (each class registers itself
// before main, see DM_COMPONENT): lets the console tell a mistyped type from one that has
// nothing in the scene right now.
void registerComponentType(const ComponentType& type);
const ComponentType* findComponentType(std::string_view name);

template <class T>
struct ComponentTypeRegistration {
  static inline const bool registered = (registerComponentType(T::staticType()), true);
};

// How a field of each supported kind is read and written.
template <class M>
struct FieldTraits;

// The kinds a Value holds as they are.
template <class M, FieldKind K>
struct PlainFieldTraits {
  static constexpr FieldKind kind = K;
  static Value read(const M& m) { return m; }
  static std::string write(M& m, const Value& v) {
    if (!std::holds_alternative<M>(v)) return std::string("takes ") + fieldKindName(K);
    m = std::get<M>(v);
    return {};
  }
};
template <>
struct FieldTraits<int> : PlainFieldTraits<int, FieldKind::Int> {};
template <>
struct FieldTraits<float> : PlainFieldTraits<float, FieldKind::Float> {};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string, FieldKind::String> {};
template <>
struct FieldTraits<ObjectRef> : PlainFieldTraits<ObjectRef, FieldKind::Object> {};
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Value read(const bool& m) { return m ? 1 : 0; }
  static std::string write(bool& m, const Value& v) {
    if (!std::holds_alternative<int>(v)) return "takes bool";
    m = std::get<int>(v) != 0;
    return {};
  }
};
// A reference to a component reads as the object that carries it; it is set from an object,
// which must carry one. The component class must be complete where reflect() is defined.
template <class C>
struct FieldTraits<Ref<C>> {
  static constexpr FieldKind kind = FieldKind::Object;
  static Value read(const Ref<C>& m) {
    const C* c = m.get();
    return c ? ObjectRef(&c->object()) : ObjectRef();
  }
  static std::string write(Ref<C>& m, const Value& v) {
    if (!std::holds_alternative<ObjectRef>(v)) return "takes object";
    auto* o = std::get<ObjectRef>(v).get();
    if (!o) {
      m.reset();
      return {};
    }
    C* c = componentOn(*o);
    if (!c) return "takes an object with a " + C::staticType().name();
    m = c;
    return {};
  }
  // Dependent on O so that SceneObject need only be complete where this is instantiated.
  template <class O>
  static C* componentOn(O& o) {
    return o.template get<C>();
  }
};

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// Handed to a component's static reflect() so it can register what it offers:
//   static void reflect(dm::TypeBuilder<GamePlay>& t) {
//     t.op("StartGame", &GamePlay::StartGame);
//     t.op("DelayLevelComplete", &GamePlay::DelayLevelComplete);   // float argument
//     t.message("Damage", &Zone::Damage);                            // answers "Damage"
//     t.field("totalZombies", &GamePlay::totalZombies);              // a list of ints
//     t.field("levelDetails", &GamePlay::levelDetails, "LevelTime", &LevelDetails::LevelTime);
//   }
// Fields hold int, float, bool, std::string, ObjectRef or Ref<Component>, or a std::vector of
// one of those (or of records, one member at a time); register them in their declared order.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    type_.operations_.push_back({std::move(name), ArgKind::None,
                                 [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    type_.operations_.push_back({std::move(name), ArgKind::Int, [fn](Component& c, const Value& v) {
                                   (static_cast<T&>(c).*fn)(std::get<int>(v));
                                 }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(float)) {
    type_.operations_.push_back({std::move(name), ArgKind::Float, [fn](Component& c, const Value& v) {
                                   (static_cast<T&>(c).*fn)(std::get<float>(v));
                                 }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    type_.operations_.push_back({std::move(name), ArgKind::String,
                                 [fn](Component& c, const Value& v) {
                                   (static_cast<T&>(c).*fn)(std::get<std::string>(v));
                                 }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(SceneObject*)) {
    type_.operations_.push_back({std::move(name), ArgKind::Object, [fn](Component& c, const Value& v) {
                                   (static_cast<T&>(c).*fn)(std::get<ObjectRef>(v).get());
                                 }});
    return *this;
  }

  // A message handler may take no argument (it then answers every form of the message),
  // an int or a float (the sender's number is converted).
  TypeBuilder& message(std::string name, void (T::*fn)()) {
    type_.messages_.push_back(
        {std::move(name), [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& message(std::string name, void (T::*fn)(int)) {
    type_.messages_.push_back({std::move(name), [fn](Component& c, const MessageArg& a) {
                                 (static_cast<T&>(c).*fn)(a.i);
                               }});
    return *this;
  }
  TypeBuilder& message(std::string name, void (T::*fn)(float)) {
    type_.messages_.push_back({std::move(name), [fn](Component& c, const MessageArg& a) {
                                 (static_cast<T&>(c).*fn)(a.f);
                               }});
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    if constexpr (IsVector<M>::value) {
      using E = typename M::value_type;
      static_assert(!std::is_same_v<E, bool>, "a list of bools has no entries to reach by reference");
      addList(std::move(name), {}, FieldTraits<E>::kind, member,
              [](const E& e) { return FieldTraits<E>::read(e); },
              [](E& e, const Value& v) { return FieldTraits<E>::write(e, v); });
    } else {
      type_.fields_.push_back(
          {std::move(name), {}, FieldTraits<M>::kind, false, {},
           [member](const Component& c, std::size_t) { return FieldTraits<M>::read(static_cast<const T&>(c).*member); },
           [member](Component& c, std::size_t, const Value& v) {
             return FieldTraits<M>::write(static_cast<T&>(c).*member, v);
           }});
    }
    return *this;
  }
  // One member of each record of a list.
  template <class R, class M>
  TypeBuilder& field(std::string name, std::vector<R> T::*list, std::string memberName, M R::*member) {
    addList(std::move(name), std::move(memberName), FieldTraits<M>::kind, list,
            [member](const R& r) { return FieldTraits<M>::read(r.*member); },
            [member](R& r, const Value& v) { return FieldTraits<M>::write(r.*member, v); });
    return *this;
  }

 private:
  template <class L, class Read, class Write>
  void addList(std::string name, std::string memberName, FieldKind kind, L T::*list, Read read, Write write) {
    type_.fields_.push_back(
        {std::move(name), std::move(memberName), kind, true,
         [list](const Component& c) { return (static_cast<const T&>(c).*list).size(); },
         [list, read](const Component& c, std::size_t i) { return read((static_cast<const T&>(c).*list)[i]); },
         [list, write](Component& c, std::size_t i, const Value& v) {
           return write((static_cast<T&>(c).*list)[i], v);
         }});
  }

  ComponentType& type_;
};

template <class T>
ComponentType ComponentType::build(std::string name) {
  ComponentType type;
  type.name_ = std::move(name);
  if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) {
    TypeBuilder<T> builder(type);
    T::reflect(builder);
  }
  return type;
}

}  // namespace dm

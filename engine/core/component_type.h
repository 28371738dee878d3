// What the runtime knows of a component class: its name, the operations it offers by name
// (bound by scene data to buttons and events, called by delayed invocation and the console)
// and the named messages it answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/value.h"

namespace dm {

class Component;

struct Operation {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

struct MessageHandler {
  std::string name;
  std::function<void(Component&, const MessageArg&)> call;
};

class ComponentType {
 public:
  template <class T>
  static ComponentType build(std::string name);

  const std::string& name() const { return name_; }
  const Operation* findOperation(std::string_view name) const;
  const MessageHandler* findMessage(std::string_view name) const;
  const std::vector<Operation>& operations() const { return operations_; }

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  std::vector<Operation> operations_;
  std::vector<MessageHandler> messages_;
};

// Handed to a component's static reflect() so it can register what it offers:
//   static void reflect(dm::TypeBuilder<GamePlay>& t) {
//     t.op("StartGame", &GamePlay::StartGame);
//     t.op("DelayLevelComplete", &GamePlay::DelayLevelComplete);   // float argument
//     t.message("Damage", &Zone::Damage);                            // answers "Damage"
//   }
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

 private:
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

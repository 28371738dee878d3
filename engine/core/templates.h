// Templates: builders registered by name that make a fresh subtree each time one is spawned
// (a zombie, a grenade, an explosion, a popup). "Resources" are templates looked up by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dm {

class SceneObject;
class World;

// Builds the template's root object (and whatever hangs under it) in `world` and returns it.
// It runs inside a build batch: the moments of what it makes run after it returns.
using TemplateBuilder = std::function<SceneObject&(World& world)>;

class Templates {
 public:
  void define(std::string name, TemplateBuilder builder);
  bool has(std::string_view name) const;
  const TemplateBuilder* find(std::string_view name) const;

 private:
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace dm

/*
 * Keeps template builders in a map ordered by name; defining a name again replaces its builder,
 * and an unknown name finds null.
 */
#include "engine/core/templates.h"

namespace dm {

void Templates::define(std::string name, TemplateBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Templates::has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

const TemplateBuilder* Templates::find(std::string_view name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

}  // namespace dm

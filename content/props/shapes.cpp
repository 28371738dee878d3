/*
 * Turns a colour and a size into a drawn child object, returned so callers can add colliders, tags
 * or parts.
 */
#include "content/props/shapes.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace dm::content::props {

Material material(const glm::vec4& colour, const char* texture, bool unlit) {
  Material m;
  m.color = colour;
  m.texture = texture;
  m.unlit = unlit;
  return m;
}

SceneObject& shape(World& w, const std::string& name, SceneObject& parent, ShapeKind kind, glm::vec3 centre,
                   glm::vec3 size, const Material& look) {
  SceneObject& o = w.create(name, &parent);
  o.setLocalPosition(centre);
  auto& r = o.add<MeshRenderer>();
  r.shape = kind;
  // Size goes to the renderer, not the object's scale, so parts hung under it aren't stretched.
  r.size = size;
  r.material = look;
  return o;
}

}  // namespace dm::content::props

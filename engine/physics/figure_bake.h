// Baking a posed figure: every shown mesh at or below an object, in its current pose, folded
// into one triangle mesh in that object's own axes (texture coordinates kept), for a proxy mesh
// collider that rays can strike where the figure stands now.
#pragma once

#include "engine/physics/collider.h"

namespace dm {

class SceneObject;

// Fills `out` (its buffers are reused: no allocation once they are large enough). Only mesh
// renderers whose objects are active count; shapes other than meshes are left out. Returns
// the number of triangles baked.
std::size_t bakeFigure(const SceneObject& figure, TriangleMesh& out);

}  // namespace dm

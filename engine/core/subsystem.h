// A subsystem of the world (physics, navigation): made on first use by World::subsystem<T>()
// with the world as its only constructor argument, and called at its moments of the frame.
#pragma once

namespace dm {

class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Step 4, after the every-physics-step hooks: advance the simulation by one fixed step and
  // raise trigger and contact moments.
  virtual void physicsStep(float /*stepSeconds*/) {}
  // Step 5, before the components' every-frame hooks (navigation agents move here).
  virtual void frame(float /*frameSeconds*/) {}
  // After a scene has been built and its objects' created moments have run.
  virtual void sceneBuilt() {}
  // Before objects are destroyed by a scene change.
  virtual void sceneUnloading() {}
};

}  // namespace dm

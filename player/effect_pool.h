// Reused copies of the shot's short-lived effects (tracers, cases, impacts). A gun fires ten
// times a second, and making and removing a copy each time costs more than the shot's rays, so
// a copy that has had its moment is only hidden (EffectLife), and the next shot shows it again
// at its new place. One pool per world (a subsystem), by template name, in the order the copies
// were made; emptied when the scene changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace dm {

class World;

// Hides its copy `life` seconds of game time after each showing, and throws its burst of
// particles (the ParticleSystem on the same object) as it is shown. With `most` above 0, no
// more than that many copies show at once: the next one takes the oldest's place. A `life` of
// 0 leaves the hiding to the copy itself (a popup that runs its own course): only `most` holds.
class EffectLife : public Component {
  DM_COMPONENT(EffectLife)
 public:
  float life = 1.0f;
  int burst = 0;
  int most = 0;

  void onActivate() override;
  void onFrame() override;

  static void reflect(TypeBuilder<EffectLife>& t) {
    t.field("life", &EffectLife::life);
    t.field("burst", &EffectLife::burst);
    t.field("most", &EffectLife::most);
  }

 private:
  float left_ = 0.0f;
};

class EffectPool : public Subsystem {
 public:
  explicit EffectPool(World& world) : world_(world) {}
  static EffectPool& of(World& world);

  // A copy of `name` at the place, under `parent` when given: a hidden one reused, or a new
  // one spawned. Null (told once by the world) for an unknown template.
  SceneObject* take(std::string_view name, const glm::vec3& position, const glm::quat& rotation,
                    SceneObject* parent = nullptr);

  // Asks for `copies` more (or, below 0, fewer) copies of `name` to be made ahead of need:
  // what comes into play that will show them (a zombie's hit zones) asks as it starts and
  // gives back as it goes. They are made hidden, one a frame for each template, so neither a
  // crowd's arrival nor its first blast makes them all at once. Copies made stay for reuse.
  void keepReady(std::string_view name, int copies);

  void frame(float frameSeconds) override;
  void sceneUnloading() override { pools_.clear(); }

 private:
  struct Pool {
    std::string name;
    std::vector<ObjectRef> copies;  // made in this order
    std::size_t next = 0;  // the oldest showing (or a hidden one): copies hide in the order shown
    int wanted = 0;        // copies asked for ahead of need
  };
  Pool& pool(std::string_view name);
  void make(Pool& p);  // one hidden copy ahead of need

  World& world_;
  std::vector<Pool> pools_;
};

}  // namespace dm

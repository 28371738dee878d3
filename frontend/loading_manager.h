// LoadingManager: the menu screens' way to the next scene. Covers the screen with the loading
// panel, waits 2 seconds of game time, then loads the scene in the background with the bar on
// the panel. One per scene; it performs at most one load. Sends and answers no messages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Slider;
class Text;

class LoadingManager : public Component {
  DM_COMPONENT(LoadingManager)
 public:
  static inline Ref<LoadingManager> instance;

  ObjectRef LoadingPanel;
  Ref<Slider> sliderBar;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void LoadScene(const std::string& Scene);

  static void reflect(TypeBuilder<LoadingManager>& t);

 private:
  Routine Delay();

  bool loadScene = false;
  std::string SceneName;
  bool loading = false;
};

// What every menu operation that moves on calls: the scene's loader, or (a screen built
// without one) the scene at once, said once on the log.
void loadThroughLoader(World& world, std::string_view scene);

// A routine: loads `name` in the background (activation allowed), and each frame until the new
// scene replaces this one sets the bar, and the percentage text if there is one, to the load's
// whole-number progress. A name outside the build is refused by the runtime with a log line;
// the screen then stays as it is.
Routine LoadNewScene(World& world, std::string name, Ref<Slider> bar, Ref<Text> percent = {});

// The whole-number part of a background load's progress over the 0.9 at which loading is
// complete: 0 while it loads, 1 once it reaches 0.9.
float loadedFraction(float progress);

}  // namespace dm

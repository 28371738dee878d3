#include "frontend/loading_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"
#include "progress/keys.h"

namespace dm {

namespace {
constexpr float kDelaySeconds = 2.0f;     // the loading panel stands this long before the load
constexpr float kLoadedProgress = 0.9f;   // a background load's progress once loading is done
}  // namespace

float loadedFraction(float progress) {
  return std::floor(std::clamp(progress / kLoadedProgress, 0.0f, 1.0f));
}

// Set from creation too, so a button pressed before the screen's first frame still finds its loader.
void LoadingManager::onCreate() { instance = this; }
void LoadingManager::onStart() { instance = this; }

void LoadingManager::LoadScene(const std::string& Scene) {
  // From a paused screen too: the holds of this scene go and the waits below run.
  world().time().leaveScene();
  if (store().getInt(keys::kSound) != 1) world().audio().paused = false;
  SceneName = Scene;
  if (SceneObject* panel = LoadingPanel.get())
    panel->setActive(true);
  else
    world().errorOnce("LoadingManager.LoadingPanel", "LoadingManager: LoadingPanel is not set; loading without it");
  start(Delay());
}

Routine LoadingManager::Delay() {
  co_await seconds(kDelaySeconds);
  loading = true;
}

void LoadingManager::onFrame() {
  if (!loading || loadScene) return;
  loadScene = true;
  if (Slider* bar = sliderBar.get()) bar->object().setActive(true);
  start(LoadNewScene(world(), SceneName, sliderBar));
}

Routine LoadNewScene(World& world, std::string name, Ref<Slider> bar, Ref<Text> percent) {
  const std::shared_ptr<SceneLoad> load = world.loadSceneAsync(name);
  while (!load->isDone && !load->failed) {
    const float v = loadedFraction(load->progress);
    if (Slider* b = bar.get()) b->setValue(v);
    if (Text* t = percent.get()) t->text = std::to_string(static_cast<int>(v * 100.0f)) + "%";
    co_await nextFrame();
  }
}

void LoadingManager::reflect(TypeBuilder<LoadingManager>& t) {
  t.field("LoadingPanel", &LoadingManager::LoadingPanel).field("sliderBar", &LoadingManager::sliderBar);
  t.field("SceneName", &LoadingManager::SceneName).field("loading", &LoadingManager::loading);
  t.field("loadScene", &LoadingManager::loadScene);
  t.op("LoadScene", &LoadingManager::LoadScene);
}

void loadThroughLoader(World& world, std::string_view scene) {
  if (LoadingManager* loader = LoadingManager::instance.get()) {
    loader->LoadScene(std::string(scene));
    return;
  }
  world.errorOnce("LoadingManager.instance", "no scene loader on this screen, so \"" + std::string(scene) +
                                                  "\" loads at once; give the screen a LoadingManager");
  world.time().leaveScene();
  world.loadScene(scene);
}

}  // namespace dm

// The armory's two screens as content builds them, driven the way a player does: buttons
// pressed through the console's `tap`, frames stepped at a fixed time.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/media/ui.h"

namespace dm::content {

inline std::unique_ptr<World> quietWorld(const std::filesystem::path& dataDir = {}) {
  WorldOptions options;
  options.echoLog = false;
  options.dataDir = dataDir;
  return std::make_unique<World>(options);
}

class ArmoryScreen : public ::testing::Test {
 protected:

  // Opens `scene` on a world whose store already holds what the test set.
  void open(const char* scene) {
    registerContent(*w);
    ASSERT_TRUE(w->loadSceneNow(scene));
    frames(1);
    console = std::make_unique<Console>(*w, out);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  void tap(const std::string& name) {
    const ConsoleResult r = console->execute("tap " + name);
    ASSERT_TRUE(r.ok) << name << ": " << r.error;
  }
  bool shown(const std::string& name) {
    SceneObject* o = w->findAny(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& name) {
    SceneObject* o = w->findAny(name);
    Text* t = o ? o->get<Text>() : nullptr;
    EXPECT_NE(t, nullptr) << name;
    return t ? t->text : std::string();
  }
  Store& store() { return w->store(); }

  std::unique_ptr<World> w = quietWorld();
  std::ostringstream out;
  std::unique_ptr<Console> console;
};

}  // namespace dm::content

// Splash: the first screen. After 2 seconds it loads the privacy screen (or, once consent is on
// record, "MainMenu") in the background behind its bar and percentage text.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class Slider;
class Text;

class Splash : public Component {
  DM_COMPONENT(Splash)
 public:
  std::string LoadingSceneName;
  Ref<Text> loadingText;
  Ref<Slider> sliderBar;

  void onStart() override;
  void onFrame() override;

  static void reflect(TypeBuilder<Splash>& t);

 private:
  Routine LoadScene();

  bool loading = false;
  bool loadScene = false;
};

}  // namespace dm

/*
 * Supplies the parts the menu scenes share: the music template, the bare screen, the cash figure,
 * the loading panel, the quit dialog and the back button. A scene calls screen first, because the
 * other widgets are built on the canvas it returns. The widgets carry little behaviour: callers
 * keep the returned object to fill or show it, or bind its press to their own component.
 */
#include "content/scenes/menu_kit.h"

#include "content/ads/ad_objects.h"

#include "engine/core/scene_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "frontend/loading_image.h"
#include "frontend/loading_manager.h"
#include "frontend/menu_focus.h"
#include "frontend/sound.h"

namespace dm::content::menu {

using ui::rect;
using ui::text;

namespace {
constexpr int kDots = 3;
const glm::vec2 kBarSize{560.0f, 28.0f};
}  // namespace

// Only registers how to make the music; the object is created when the template is used. Scenes
// pass the template's name to their components, so this must have run before the name is looked
// up.
void defineMusic(Templates& templates) {
  templates.define(kMusicTemplate, [](World& w) -> SceneObject& {
    SceneObject& music = w.create(kMusicTemplate);
    music.setTag("sound");
    auto& source = music.add<AudioSource>();
    source.clip = {"menu_music", 2.4f};
    source.loop = true;
    source.playOnShow = true;
    music.add<Sound>();
    return music;
  });
}

SceneObject& screen(World& w, const std::string& title, const std::string& subtitle) {
  // The menus show the banner, pass consent on and ask for videos: the ad objects come first.
  ensureAdObjects(w);
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  canvas.add<MenuFocus>();
  // The backdrop covers the whole screen, so it is kept from taking presses.
  ui::fullScreen(w, "Backdrop", canvas, kBackdrop).get<Image>()->raycastTarget = false;
  // The menus draw no world: the camera only clears the screen to the backdrop's colour.
  SceneObject& eye = w.create("MenuCamera");
  eye.add<Camera>().backgroundColor = kBackdrop;
  // An empty title also drops the subtitle. Level selection uses this to put its own smaller
  // heading in place.
  if (title.empty()) return canvas;
  // A blood-red rule under the title. The title stands below the banner's strip at the top.
  SceneObject& rule = w.create("TitleRule", &canvas);
  // The title is centred at 165 and 110 high, so it ends at 220; the rule spans 226 to 230 and the
  // subtitle begins at 242.
  rect(rule, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 228.0f}, {420.0f, 4.0f});
  auto& rulePicture = rule.add<Image>();
  rulePicture.color = kBlood;
  rulePicture.raycastTarget = false;
  text(w, "Title", canvas, title, {0.5f, 0.0f}, {0.0f, 165.0f}, {1000.0f, 110.0f}, 84.0f).color = ui::kGold;
  if (!subtitle.empty())
    text(w, "Subtitle", canvas, subtitle, {0.5f, 0.0f}, {0.0f, 262.0f}, {1000.0f, 40.0f}, 28.0f);
  return canvas;
}

Text& cashReadout(World& w, SceneObject& canvas) {
  // The label ends 210 from the right edge and the figure starts 200 from it. Aligned towards each
  // other, they keep a gap of 10 however long the number grows.
  text(w, "CashLabel", canvas, "CASH", {1.0f, 0.0f}, {-260.0f, 40.0f}, {100.0f, 36.0f}, 24.0f, TextAlign::Right);
  Text& figure = text(w, "Cash", canvas, "0", {1.0f, 0.0f}, {-110.0f, 40.0f}, {180.0f, 40.0f}, 30.0f, TextAlign::Left);
  figure.color = ui::kGold;
  return figure;
}

// Builds the hidden panel and the LoadingManager that holds it. The manager sits on an object of
// its own, so it stays active while the panel is hidden.
LoadingManager& loadingPanel(World& w, SceneObject& canvas) {
  SceneObject& panel = ui::fullScreen(w, "LoadingPanel", canvas, {0.0f, 0.0f, 0.0f, 0.92f});
  text(w, "LoadingText", panel, "LOADING", {0.5f, 0.5f}, {0.0f, -60.0f}, {400.0f, 60.0f}, 44.0f).color = ui::kGold;
  SceneObject& dotsRow = w.create("LoadingDots", &panel);
  rect(dotsRow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 30.0f});
  auto& dots = dotsRow.add<LoadingImage>();
  for (int i = 0; i < kDots; ++i) {
    SceneObject& dot = w.create("Dots" + std::to_string(i), &dotsRow);
    // Subtracting 1 centres exactly three dots, at -36, 0 and 36; a different kDots needs a
    // different offset.
    rect(dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 36.0f, 0.0f}, {20.0f, 20.0f});
    auto& picture = dot.add<Image>();
    picture.sprite = "circle";
    picture.color = ui::kGold;
    dots.Dots.push_back(&dot);
  }
  SceneObject& bar = w.create("sliderBar", &panel);
  rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 70.0f}, kBarSize);
  auto& slider = bar.add<Slider>();
  // Hidden apart from the panel, so showing the panel brings up the text and dots but not the bar.
  bar.setActive(false);
  panel.setActive(false);

  SceneObject& holder = w.create("LoadingManager");
  auto& loader = holder.add<LoadingManager>();
  loader.LoadingPanel = &panel;
  loader.sliderBar = &slider;
  return loader;
}

// The buttons are bound by name, so the owner must offer both Exit_Yes and Exit_No. The returned
// root is what the owner shows and hides.
SceneObject& quitDialog(World& w, SceneObject& canvas, Component& owner) {
  const ui::Dialog d = ui::dialog(w, "ExitDialogue", canvas, "LEAVE THE MILE?", {560.0f, 320.0f});
  text(w, "ExitDialogueText", d.box, "The dead will still be here tomorrow.", {0.5f, 0.5f}, {0.0f, -20.0f},
       {500.0f, 60.0f});
  ui::button(w, "ExitDialogueYes", d.box, "QUIT", {0.5f, 1.0f}, {-130.0f, -60.0f}).onClick.bind(owner, "Exit_Yes");
  ui::button(w, "ExitDialogueNo", d.box, "STAY", {0.5f, 1.0f}, {130.0f, -60.0f}).onClick.bind(owner, "Exit_No");
  return d.root;
}

// Returned unbound, since what going back means differs by screen: the armory binds Back, level
// selection BackToMainMenu.
Button& backButton(World& w, SceneObject& canvas, const std::string& name) {
  return ui::button(w, name, canvas, "BACK", {0.0f, 0.0f}, {110.0f, 60.0f}, {180.0f, ui::kThumb});
}

}  // namespace dm::content::menu

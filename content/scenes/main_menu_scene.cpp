/*
 * Builds the main menu and binds its buttons to one MainMenus component by operation name. The
 * page addresses come partly from the mission table and partly from the constants in front_end.h,
 * and are handed over before any button can use them. The options button is the exception to the
 * binding: it opens a panel built at the end, so it is bound last.
 */
#include "content/gameplay/mission_table.h"
#include "content/scenes/front_end.h"
#include "content/scenes/menu_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/link_script.h"
#include "frontend/main_menus.h"
#include "frontend/options_menu.h"

namespace dm::content {

namespace {
const glm::vec2 kMainButton{340.0f, ui::kThumb};
const glm::vec2 kLinkButton{220.0f, ui::kThumb};
}  // namespace

void buildMainMenuScene(World& w, const MissionTable& table) {
  // The store links' holder outlives the menu; a visit after the first finds it there.
  if (!w.findComponent<LinkScript>(true)) {
    SceneObject& links = w.create("LinkScript");
    auto& holder = links.add<LinkScript>();
    // Set only when the holder is first made; later visits to the menu keep these addresses and do
    // not read the table again for it.
    holder.storeDetailsAddress = table.storePage;
    holder.otherDeveloperPage = kOtherDeveloperPage;
  }

  SceneObject& canvas = menu::screen(w, "DEAD MILE");
  SceneObject& holder = w.create("MainMenus");
  auto& menus = holder.add<MainMenus>();
  menus.MM_Sound = menu::kMusicTemplate;
  menus.Cash = &menu::cashReadout(w, canvas);
  menus.storeDetailsAddress = table.storePage;
  menus.developerPage = table.moreGames;
  menus.otherGame1Page = kOtherGame1Page;
  menus.otherGame2Page = kOtherGame2Page;
  // Picture names, not pictures. They must be set before the sound button below, which copies
  // Sound_On as its first picture.
  menus.Sound_On = "sound_on";
  menus.Sound_Off = "sound_off";

  // The hidden free-cash taps sit on the title; the title shows through.
  SceneObject& secret = w.create("FreeCoins", &canvas);
  // Centred where menu::screen puts the title, so the two have to be moved together.
  ui::rect(secret, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 165.0f}, {560.0f, 110.0f});
  // Fully transparent, but still an image that can take presses, which gives the button its area.
  secret.add<Image>().color = glm::vec4(0.0f);
  secret.add<Button>().onClick.bind(menus, "FreeCoins");

  const glm::vec2 middle{0.5f, 0.5f};
  ui::button(w, "PlayButton", canvas, "PLAY", middle, {0.0f, -50.0f}, {700.0f, ui::kThumb}).onClick.bind(menus, "Play");
  ui::button(w, "ArmoryButton", canvas, "ARMORY", middle, {-180.0f, 60.0f}, kMainButton).onClick.bind(menus, "Inventory");
  // Kept in a variable and left unbound, because the options panel it opens does not exist yet.
  Button& options = ui::button(w, "OptionsButton", canvas, "OPTIONS", middle, {180.0f, 60.0f}, kMainButton);
  ui::button(w, "EndlessButton", canvas, "ENDLESS", middle, {-180.0f, 170.0f}, kMainButton).onClick.bind(menus, "Endless");
  ui::button(w, "ExitButton", canvas, "EXIT", middle, {180.0f, 170.0f}, kMainButton).onClick.bind(menus, "Exit_Dialogue");

  SceneObject& sound = w.create("Sound_Btn", &canvas);
  ui::rect(sound, {0.0f, 0.0f}, {0.0f, 0.0f}, {70.0f, 60.0f}, {ui::kThumb, ui::kThumb});
  auto& soundPicture = sound.add<Image>();
  soundPicture.sprite = menus.Sound_On;
  sound.add<Button>().onClick.bind(menus, "Sound");
  // The component gets the image itself, so it can change the picture between the two names above.
  menus.Sound_Btn = &soundPicture;

  const glm::vec2 bottomLeft{0.0f, 1.0f}, bottomRight{1.0f, 1.0f};
  ui::button(w, "RateUsButton", canvas, "RATE US", bottomLeft, {140.0f, -58.0f}, kLinkButton).onClick.bind(menus, "Rate_Us");
  ui::button(w, "MoreGamesButton", canvas, "MORE GAMES", bottomLeft, {380.0f, -58.0f}, kLinkButton)
      .onClick.bind(menus, "MoreGames");
  ui::button(w, "NightShiftButton", canvas, "NIGHT SHIFT", bottomRight, {-380.0f, -58.0f}, kLinkButton)
      .onClick.bind(menus, "MoreGames_1Button");
  ui::button(w, "LastConvoyButton", canvas, "LAST CONVOY", bottomRight, {-140.0f, -58.0f}, kLinkButton)
      .onClick.bind(menus, "MoreGames_2Button");

  menus.ExitDialogue = &menu::quitDialog(w, canvas, menus);
  // Builds the panel first, then binds the waiting options button to the component that runs it.
  bindOptionsButton(options, buildOptionsPanel(w, canvas));
  menu::loadingPanel(w, canvas);
}

}  // namespace dm::content

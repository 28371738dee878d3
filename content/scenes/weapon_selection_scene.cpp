// The weapon selection screen, "WeaponSelection", between mission selection and the mission:
// the seven guns (two pistols, then five rifles) on the stand with their statistics, price or
// owned mark, unlock and select; below them the loadout on display, with a rifle and a pistol
// browser beside it.
#include <string>
#include <vector>

#include "armory/gun_details.h"
#include "armory/guns_buttons.h"
#include "armory/guns_selection.h"
#include "armory/ownership.h"
#include "content/scenes/armory_scenes.h"
#include "content/scenes/armory_stock.h"
#include "content/scenes/armory_widgets.h"
#include "content/scenes/menu_kit.h"
#include "content/scenes/weapon_stand.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "frontend/main_menus.h"
#include "mission/dialog_close.h"

namespace dm::content {

namespace {

constexpr glm::vec2 kStand{480.0f, 330.0f};
constexpr float kOnShowLength = 1.0f;
// The loadout display's two slots (reference pixels) and the length of a model there (metres).
constexpr glm::vec2 kPistolSlot{340.0f, 600.0f};
constexpr glm::vec2 kRifleSlot{940.0f, 600.0f};
constexpr float kSlotRifle = 0.45f;
constexpr float kSlotPistol = 0.3f;

// The weapon an entry is; a catalogue too short for it (the built-in one) gives its first
// weapon of the category in its place.
const StockItem& entryItem(const ArmoryStock& stock, const armory::SelectionEntry& e) {
  static const StockItem kNone{};
  const auto& list = e.category == keys::WeaponCategory::Pistol ? stock.pistols : stock.rifles;
  if (e.index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(e.index)];
  return list.empty() ? kNone : list.front();
}

// One slot of the loadout display: its title, the browser's arrows round a name plate per
// weapon of the category, and the browser's not-owned mark.
void slot(World& w, SceneObject& canvas, ModelBrowser& browser, Gunsselection& selection, const std::string& name,
          const char* title, glm::vec2 at, const std::vector<StockItem>& items) {
  const glm::vec2 offset{at.x - 640.0f, at.y - 720.0f};
  ui::text(w, name + "Title", canvas, title, {0.5f, 1.0f}, {offset.x, offset.y - 70.0f}, {300.0f, 30.0f}, 22.0f)
      .color = ui::kGold;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Text& plate = ui::text(w, name + "Gun" + std::to_string(i), canvas, items[i].name, {0.5f, 1.0f},
                           {offset.x, offset.y + 80.0f}, {300.0f, 30.0f}, 24.0f);
    plate.object().setActive(i == 0);
    browser.Guns.push_back(&plate.object());
  }
  Text& mark = ui::text(w, name + "NotOwned", canvas, "NOT OWNED", {0.5f, 1.0f}, {offset.x, offset.y + 106.0f},
                        {300.0f, 24.0f}, 18.0f);
  mark.color = {1.0f, 0.4f, 0.35f, 1.0f};
  mark.object().setActive(false);
  browser.NotOwned = &mark.object();
  const char* ops[][3] = {{"Previous", "<", "PreviousButton"}, {"Next", ">", "NextButton"}};
  for (int side = 0; side < 2; ++side) {
    Button& arrow = ui::button(w, name + ops[side][0], canvas, ops[side][1], {0.5f, 1.0f},
                               {offset.x + (side == 0 ? -220.0f : 220.0f), offset.y + 40.0f}, {ui::kThumb, ui::kThumb});
    arrow.onClick.bind(browser, ops[side][2]);
    // The display follows what the browser equipped.
    arrow.onClick.bind(selection, "HideAllGuns");
  }
}

}  // namespace

void buildWeaponSelectionScene(World& w, const ArmoryStock& stock) {
  SceneObject& canvas = armory_ui::screen(w, kStand);
  SceneObject& holder = w.create("Gunsselection");
  auto& selection = holder.add<Gunsselection>();

  // The way back and the way into the mission are the menus' (through the loader), and so
  // are the cash readout, the music and the banner.
  SceneObject& menuHolder = w.create("MainMenus");
  auto& menus = menuHolder.add<MainMenus>();
  menus.MM_Sound = menu::kMusicTemplate;
  menus.Cash = &menu::cashReadout(w, canvas);
  menu::backButton(w, canvas, "BackButton").onClick.bind(menus, "BackToLevelSelection");
  ui::text(w, "Title", canvas, "CHOOSE YOUR WEAPONS", {0.5f, 0.0f}, {0.0f, 140.0f}, {700.0f, 50.0f}, 38.0f).color =
      ui::kGold;
  ui::button(w, "StartButton", canvas, "START", {1.0f, 0.0f}, {-130.0f, 122.0f}, {220.0f, ui::kThumb})
      .onClick.bind(menus, "GotoGameplay");

  // The guns on the stand, with PREV and NEXT either side.
  SceneObject& stand = w.create("Stand", &canvas);
  ui::stretch(stand);
  for (std::size_t n = 0; n < armory::kSelectionEntries.size(); ++n) {
    SceneObject& shown = armory_ui::weaponOnShow(w, "PlayerGuns" + std::to_string(n), stand,
                                                 entryItem(stock, armory::kSelectionEntries[n]), kStand, kOnShowLength);
    shown.setActive(n == 0);
    selection.PlayerGuns.push_back(&shown);
  }
  ui::button(w, "PreviousGun", canvas, "<", {0.5f, 0.0f}, {kStand.x - 640.0f - 340.0f, kStand.y}, {ui::kThumb, ui::kThumb})
      .onClick.bind(selection, "Previous");
  ui::button(w, "NextGun", canvas, ">", {0.5f, 0.0f}, {kStand.x - 640.0f + 340.0f, kStand.y}, {ui::kThumb, ui::kThumb})
      .onClick.bind(selection, "Next");

  // Right of the stand: the gun's statistics, its price or owned mark, unlock and select.
  SceneObject& panel = w.create("GunPanel", &canvas);
  ui::rect(panel, {1.0f, 0.0f}, {1.0f, 0.0f}, {-200.0f, 330.0f}, {360.0f, 300.0f});
  panel.add<Image>().color = ui::kPanel;
  for (std::size_t n = 0; n < armory::kSelectionEntries.size(); ++n) {
    const StockItem& item = entryItem(stock, armory::kSelectionEntries[n]);
    const std::string name = "GunsStats" + std::to_string(n);
    SceneObject& stats = w.create(name, &panel);
    ui::stretch(stats);
    const float figures[] = {item.damage, item.range, item.accuracy};
    const char* labels[][2] = {{"Damage", "DAMAGE"}, {"Range", "RANGE"}, {"Accuracy", "ACCURACY"}};
    for (int k = 0; k < 3; ++k) {
      const armory_ui::StatBar bar = armory_ui::statBar(w, name + labels[k][0], stats, labels[k][1], {0.5f, 0.0f},
                                                        {0.0f, 30.0f + 40.0f * static_cast<float>(k)}, 150.0f);
      bar.fill.fillAmount = figures[k] / 100.0f;
      bar.number.text = figureText(figures[k]);
    }
    stats.setActive(n == 0);
    selection.GunsStats.push_back(&stats);
    selection.price.push_back(item.price);
  }
  Text& price = ui::text(w, "PriceText", panel, "", {0.5f, 0.0f}, {0.0f, 160.0f}, {300.0f, 40.0f}, 32.0f);
  price.color = ui::kGold;
  selection.PriceText = &price;
  Text& owned = ui::text(w, "OwnedText", panel, "OWNED", {0.5f, 0.0f}, {0.0f, 160.0f}, {300.0f, 40.0f}, 32.0f);
  owned.color = {0.5f, 0.9f, 0.5f, 1.0f};
  selection.OwnedText = &owned.object();
  Button& unlock = ui::button(w, "UnlockButton", panel, "UNLOCK", {0.5f, 0.0f}, {0.0f, 240.0f}, {220.0f, ui::kThumb});
  unlock.onClick.bind(selection, "UnlockGun");
  selection.UnlockButton = &unlock.object();
  Button& select = ui::button(w, "SelectButton", panel, "SELECT", {0.5f, 0.0f}, {0.0f, 240.0f}, {220.0f, ui::kThumb});
  select.onClick.bind(selection, "SelectGun");
  selection.SelectButton = &select.object();

  // The loadout on display: the equipped pistol and rifle, each with its browser.
  SceneObject& display = w.create("Loadout", &canvas);
  ui::stretch(display);
  for (std::size_t n = 0; n < armory::kSelectionEntries.size(); ++n) {
    const armory::SelectionEntry& e = armory::kSelectionEntries[n];
    const StockItem& item = entryItem(stock, e);
    const bool pistol = e.category == keys::WeaponCategory::Pistol;
    const glm::vec2 at = pistol ? kPistolSlot : kRifleSlot;
    SceneObject& model =
        standModel(w, "StationaryGuns" + std::to_string(n), display, item, armory_ui::standScale(item, pistol ? kSlotPistol : kSlotRifle));
    model.setLocalPosition(armory_ui::standPoint(at));
    model.setEulerAngles({0.0f, 15.0f, 0.0f});
    selection.StationaryGuns.push_back(&model);
  }
  SceneObject& pistols = w.create("PistalButtons");
  SceneObject& rifles = w.create("GunsButtons");
  slot(w, canvas, pistols.add<PistalButtons>(), selection, "Pistol", "YOUR PISTOL", kPistolSlot, stock.pistols);
  slot(w, canvas, rifles.add<GunsButtons>(), selection, "Rifle", "YOUR RIFLE", kRifleSlot, stock.rifles);

  // Cash short: the warning, closed by its own button.
  const ui::Dialog warning = ui::dialog(w, "warningPanel", canvas, "NOT ENOUGH CASH", {560.0f, 300.0f});
  ui::text(w, "warningPanelText", warning.box, "Kill zombies to earn more: 100 cash a kill.", {0.5f, 0.0f},
           {0.0f, 120.0f}, {500.0f, 40.0f}, 24.0f);
  Button& ok = ui::button(w, "warningPanelOk", warning.box, "OK", {0.5f, 1.0f}, {0.0f, -70.0f});
  auto& close = warning.root.add<DialogClose>();
  close.dialog = &warning.root;
  ok.onClick.bind(close, "Close");
  selection.warningPanel = &warning.root;

  menus.ExitDialogue = &menu::quitDialog(w, canvas, menus);
  menu::loadingPanel(w, canvas);
}

}  // namespace dm::content

// The armory, "Inventory": the six shop buttons along the top, the weapon on its stand in the
// middle with the equipped weapons to its left and its statistics, price, buy and equip to its
// right, and the category's thumbnails along the bottom.
#include <algorithm>
#include <string>
#include <vector>

#include "armory/gun_details.h"
#include "armory/inventory.h"
#include "content/scenes/armory_scenes.h"
#include "content/scenes/armory_stock.h"
#include "content/scenes/armory_widgets.h"
#include "content/scenes/menu_kit.h"
#include "content/weapons/weapon_catalogue.h"
#include "content/ui/ui_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"

namespace dm::content {

namespace {

using keys::WeaponCategory;

// The sound handed to Inventory as its purchasesuccessful clip.
const AudioClip kPurchase{"blip", 0.3f};
const glm::vec4 kHighlight{1.0f, 0.82f, 0.25f, 1.0f};
const glm::vec4 kThumbnail{0.2f, 0.2f, 0.23f, 1.0f};
const glm::vec4 kLockColour{0.35f, 0.08f, 0.08f, 1.0f};

// Where the stand stands (reference pixels) and how long the weapon on it is (metres).
constexpr glm::vec2 kStand{640.0f, 390.0f};
constexpr float kOnShowLength = 1.15f;

// One thumbnail strip: the weapons of a shop button's group.
struct Strip {
  WeaponCategory category;
  int first;
  int end;
};

// Ties one weapon kind to the names of its objects and to its stock. The items pointer is borrowed
// from the ArmoryStock passed to buildInventoryScene, so a Category is good only while that stock
// lives.
struct Category {
  WeaponCategory kind;
  const char* field;       // the models' field, which names them ("Rifle3")
  const char* highlights;  // the highlight frames' field
  const std::vector<StockItem>* items;
};

// Builds the thumbnails for the stock items from first up to, but not including, end. The index i
// stays category-wide rather than strip-relative, so object names, the NextWeapon argument and the
// statistics records all mean the same weapon. The category's records in details must already be
// filled, because they are indexed here without a check.
void stripOf(World& w, Inventory& inv, GunDetails& details, SceneObject& panel, int number, const Category& c,
             int first, int end) {
  SceneObject& strip = w.create("GunScroller" + std::to_string(number), &panel);
  ui::rect(strip, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -82.0f}, {-40.0f, 140.0f});
  // The position in GunScroller is the strip's number only because the strips are built in the
  // order 0 to 5.
  inv.GunScroller.push_back(&strip);
  // An empty group counts as one, which keeps the divisions below from dividing by zero; the loop
  // then makes no thumbnails.
  const int count = std::max(1, end - first);
  // Each thumbnail gets an equal share of 1240 less a gap of 12, capped at 176. Four weapons would
  // give 298, so the cap applies; ten give 124 - 12 = 112. Shrinking starts at seven weapons.
  const float width = std::min(176.0f, 1240.0f / static_cast<float>(count) - 12.0f);
  for (int i = first; i < end; ++i) {
    const StockItem& item = (*c.items)[static_cast<std::size_t>(i)];
    // The middle of this weapon's cell, as a fraction of the strip's width. Four weapons sit at
    // 0.125, 0.375, 0.625 and 0.875. Subtracting first makes a later group, such as the shotguns,
    // start at the left again.
    const glm::vec2 anchor{(static_cast<float>(i - first) + 0.5f) / static_cast<float>(count), 0.5f};
    SceneObject& frame = w.create(std::string(c.highlights) + std::to_string(i), &strip);
    // Ten larger than the button both ways and centred on the same point, so the frame reaches 5
    // pixels past it on every side.
    ui::rect(frame, anchor, anchor, {0.0f, 0.0f}, {width + 10.0f, 130.0f});
    auto& glow = frame.add<Image>();
    glow.color = kHighlight;
    glow.raycastTarget = false;
    // Only the first rifle starts highlighted, to match the one model that starts active on the
    // stand.
    frame.setActive(i == first && number == 0);
    // The three rifle strips append to the same list. Since their ranges follow one another from
    // zero, entry i is still the frame of rifle i; building them in another order would break
    // that.
    auto& highlights = c.kind == WeaponCategory::Rifle    ? inv.SelectedRifleImages
                       : c.kind == WeaponCategory::Melee  ? inv.SelectedMeleeImages
                       : c.kind == WeaponCategory::Pistol ? inv.SelectedPistolImages
                                                          : inv.SelectedGrenadeImages;
    highlights.push_back(&frame);

    const std::string thumb = std::string(c.field) + "Thumb" + std::to_string(i);
    Button& b = ui::button(w, thumb, strip, item.name, anchor, {0.0f, 0.0f}, {width, 120.0f});
    b.object().get<Image>()->color = kThumbnail;
    // The press passes the category-wide index, so the second strip's first button sends the
    // number of the first shotgun, not 0.
    b.onClick.bind(inv, "NextWeapon", i);
    // The label is reached by name, the button's own name plus "Label", and used without a null
    // check, so the two names must stay in step.
    Text* name = w.findAny(thumb + "Label")->get<Text>();
    name->fontSize = 20.0f;
    name->object().get<UiRect>()->offset.y = -24.0f;
    Text& damage = ui::text(w, thumb + "Damage", b.object(), "", {0.5f, 0.5f}, {0.0f, 26.0f}, {width, 30.0f}, 18.0f);
    damage.color = ui::kGold;
    auto& records = c.kind == WeaponCategory::Rifle    ? details.rifledetails
                    : c.kind == WeaponCategory::Melee  ? details.meleedetails
                    : c.kind == WeaponCategory::Pistol ? details.pistoldetails
                                                       : details.grenadedetails;
    // Gives the weapon's record the text for its damage figure, which starts empty. The record
    // keeps a pointer to it, so the records must not be replaced after this.
    records[static_cast<std::size_t>(i)].DamageBoxText = &damage;
  }
  strip.setActive(number == 0);
}

// Makes one slot of the equipped list: a fixed label with the weapon's name 24 pixels below it.
// The name starts empty and hidden while the label stays visible, and only the name's text is
// returned for Inventory to fill.
Ref<Text> plate(World& w, const std::string& name, SceneObject& parent, const char* label, float y) {
  ui::text(w, name + "Label", parent, label, {0.0f, 0.0f}, {130.0f, y - 18.0f}, {220.0f, 26.0f}, 18.0f,
           TextAlign::Left);
  Text& t = ui::text(w, name, parent, "", {0.0f, 0.0f}, {130.0f, y + 6.0f}, {220.0f, 30.0f}, 24.0f, TextAlign::Left);
  t.object().setActive(false);
  return &t;
}

}  // namespace

// Builds the whole screen and connects it to one Inventory and one GunDetails. Most connections
// rest on matching positions: prices, names, models, highlights and records are all in stock
// order, so index i must mean the same weapon in each. The statistics records have to be filled
// before the thumbnail strips are built.
void buildInventoryScene(World& w, const ArmoryStock& stock) {
  SceneObject& canvas = armory_ui::screen(w, kStand);

  SceneObject& holder = w.create("Inventory");
  auto& inv = holder.add<Inventory>();
  holder.add<AudioSource>();
  inv.purchasesuccessful = kPurchase;
  SceneObject& detailsHolder = w.create("GunDetails");
  auto& details = detailsHolder.add<GunDetails>();
  inv.gundetails = &details;

  // The order must match packNames and packs below, since the same index picks a category and its
  // panel. It differs from the order of the shop buttons, where pistols come before melee.
  const Category categories[] = {
      {WeaponCategory::Rifle, "Rifle", "SelectedRifleImages", &stock.rifles},
      {WeaponCategory::Melee, "Melee", "SelectedMeleeImages", &stock.melee},
      {WeaponCategory::Pistol, "Pistol", "SelectedPistolImages", &stock.pistols},
      {WeaponCategory::Grenade, "Grenades", "SelectedGrenadeImages", &stock.grenades},
  };

  // The top bar: back and cash either side of the banner's strip; below it the six shop
  // buttons and play.
  menu::backButton(w, canvas, "BackButton").onClick.bind(inv, "Back");
  inv.Cash = &menu::cashReadout(w, canvas);
  const char* tabs[][2] = {{"RiflesButton", "RIFLES"},      {"ShotgunsButton", "SHOTGUNS"},
                           {"MachineGunsButton", "MACHINE GUNS"}, {"PistolsButton", "PISTOLS"},
                           {"MeleeButton", "MELEE"},        {"GrenadesButton", "GRENADES"}};
  // Runs parallel to tabs: entry i is the Inventory operation for button i, bound by name. A
  // reordered or added button needs the same change here.
  const char* tabOps[] = {"RiflePack", "ShotgunPack", "MachineGunPack", "PistolPack", "MeleePack", "GrenadePacks"};
  for (int i = 0; i < 6; ++i) {
    // Buttons 165 wide every 173 pixels leave a gap of 8; the sixth is centred at 102 + 5 * 173 =
    // 967. PLAY is placed from the right edge instead.
    Button& tab = ui::button(w, tabs[i][0], canvas, tabs[i][1], {0.0f, 0.0f}, {102.0f + i * 173.0f, 166.0f},
                             {165.0f, ui::kThumb});
    w.findAny(std::string(tabs[i][0]) + "Label")->get<Text>()->fontSize = 20.0f;
    tab.onClick.bind(inv, tabOps[i]);
  }
  ui::button(w, "PlayButton", canvas, "PLAY", {1.0f, 0.0f}, {-115.0f, 166.0f}, {190.0f, ui::kThumb})
      .onClick.bind(inv, "Play");

  // The category panels: each holds its weapons on the stand and its thumbnail strips; one
  // is shown at a time, the rifles' first.
  SceneObject* packs[4] = {};
  const char* packNames[] = {"RiflesPack", "MeleesPack", "PistolsPack", "GrenadesPack"};
  for (int p = 0; p < 4; ++p) {
    packs[p] = &w.create(packNames[p], &canvas);
    ui::stretch(*packs[p]);
    // Models and strips are children of their panel, so switching the panel off hides both at
    // once.
    packs[p]->setActive(p == 0);
  }
  inv.RiflesPack = packs[0];
  inv.MeleesPack = packs[1];
  inv.PistolsPack = packs[2];
  inv.GrenadesPack = packs[3];

  // The weapon on the stand: every model of every category, the first rifle showing.
  for (int p = 0; p < 4; ++p) {
    const Category& c = categories[p];
    SceneObject& stand = *packs[p];
    auto& models = c.kind == WeaponCategory::Rifle    ? inv.Rifle
                   : c.kind == WeaponCategory::Melee  ? inv.Melee
                   : c.kind == WeaponCategory::Pistol ? inv.Pistol
                                                      : inv.Grenades;
    for (std::size_t i = 0; i < c.items->size(); ++i) {
      // Every model of a category stands on the same spot, so no more than one of them should be
      // active at a time.
      SceneObject& shown = armory_ui::weaponOnShow(w, c.field + std::to_string(i), stand, (*c.items)[i], kStand,
                                                   kOnShowLength);
      // The other categories start with no model active, so showing their panel is not enough: one
      // of its models must be activated too.
      shown.setActive(c.kind == WeaponCategory::Rifle && i == 0);
      // Appended in stock order, which makes the model's index the same as its price's, name's and
      // thumbnail's.
      models.push_back(&shown);
    }
  }

  // The equipped weapons, left of the stand.
  SceneObject& equipped = w.create("Equipped", &canvas);
  ui::rect(equipped, {0.0f, 0.0f}, {0.0f, 0.0f}, {150.0f, 390.0f}, {260.0f, 300.0f});
  equipped.add<Image>().color = ui::kPanel;
  ui::text(w, "EquippedTitle", equipped, "EQUIPPED", {0.0f, 0.0f}, {130.0f, 26.0f}, {240.0f, 30.0f}, 24.0f)
      .color = ui::kGold;
  inv.RifleImage = plate(w, "RifleImage", equipped, "RIFLE", 82.0f);
  inv.PistolImage = plate(w, "PistolImage", equipped, "PISTOL", 142.0f);
  inv.MeleeImage = plate(w, "MeleeImage", equipped, "MELEE", 202.0f);
  inv.GrenadeImage = plate(w, "GrenadeImage", equipped, "GRENADE", 262.0f);
  // Unlike the four names, the grenade count is visible from the start and reads 0 until it is
  // written.
  inv.GrendateText = &ui::text(w, "GrenadeCount", equipped, "0", {1.0f, 0.0f}, {-30.0f, 268.0f}, {50.0f, 30.0f},
                               24.0f, TextAlign::Right);
  // The lists called Sprite below hold the weapons' names as text, not pictures, because the
  // equipped slots are texts.
  auto names = [](const std::vector<StockItem>& items) {
    std::vector<std::string> out;
    for (const StockItem& i : items) out.push_back(i.name);
    return out;
  };
  auto prices = [](const std::vector<StockItem>& items) {
    std::vector<int> out;
    for (const StockItem& i : items) out.push_back(i.price);
    return out;
  };
  inv.RiflePrice = prices(stock.rifles);
  inv.PistolPrice = prices(stock.pistols);
  inv.MeleePrice = prices(stock.melee);
  inv.GrenadePrice = prices(stock.grenades);
  inv.RifleSprite = names(stock.rifles);
  inv.PistolSprite = names(stock.pistols);
  inv.MeleeSprite = names(stock.melee);
  inv.GrenadeSprite = names(stock.grenades);

  // The statistics, price, buy and equip, right of the stand.
  SceneObject& panel = w.create("WeaponPanel", &canvas);
  ui::rect(panel, {1.0f, 0.0f}, {1.0f, 0.0f}, {-210.0f, 390.0f}, {400.0f, 300.0f});
  panel.add<Image>().color = ui::kPanel;
  const armory_ui::StatBar damage = armory_ui::statBar(w, "DamageBar", panel, "DAMAGE", {0.5f, 0.0f}, {0.0f, 30.0f}, 170.0f);
  const armory_ui::StatBar range = armory_ui::statBar(w, "RangeBar", panel, "RANGE", {0.5f, 0.0f}, {0.0f, 70.0f}, 170.0f);
  const armory_ui::StatBar accuracy =
      armory_ui::statBar(w, "AccuracyBar", panel, "ACCURACY", {0.5f, 0.0f}, {0.0f, 110.0f}, 170.0f);
  details.DamageBar = &damage.fill;
  details.RangeBar = &range.fill;
  details.AccuracyBar = &accuracy.fill;
  details.DamageText = &damage.number;
  details.RangeText = &range.number;
  details.AccuracyText = &accuracy.number;
  // The last field starts empty; stripOf attaches the damage text to each record later.
  auto figures = [](const std::vector<StockItem>& items) {
    std::vector<GunDetails::Figures> out;
    for (const StockItem& i : items) out.push_back({i.damage, i.range, i.accuracy, {}});
    return out;
  };
  // These assignments must come before the stripOf calls. Run after them, they would wipe the
  // DamageBoxText pointers, and stripOf would have indexed records that did not exist yet.
  details.rifledetails = figures(stock.rifles);
  details.meleedetails = figures(stock.melee);
  details.pistoldetails = figures(stock.pistols);
  details.grenadedetails = figures(stock.grenades);

  // The lock row: the badge and the price, shown together while the weapon is for sale.
  SceneObject& lock = w.create("Lock", &panel);
  ui::rect(lock, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 160.0f}, {380.0f, 36.0f});
  SceneObject& badge = w.create("LockBadge", &lock);
  ui::rect(badge, {0.0f, 0.5f}, {0.0f, 0.5f}, {65.0f, 0.0f}, {130.0f, 36.0f});
  badge.add<Image>().color = kLockColour;
  ui::text(w, "LockLabel", badge, "LOCKED", {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 36.0f}, 22.0f);
  // The price text is a child of this row, so hiding the row hides the price as well.
  inv.Lock = &lock;
  Text& price = ui::text(w, "PriceTxt", lock, "", {1.0f, 0.5f}, {-100.0f, 0.0f}, {200.0f, 36.0f}, 30.0f,
                         TextAlign::Right);
  price.color = ui::kGold;
  inv.PriceTxt = &price;
  // Buy, equip and the EQUIPPED mark share one rectangle, centred at 105, 240 in the panel.
  // Inventory gets a pointer to each, and only one of them should be shown at a time.
  Button& buy = ui::button(w, "BuyBtn", panel, "BUY", {0.0f, 0.0f}, {105.0f, 240.0f}, {190.0f, ui::kThumb});
  buy.onClick.bind(inv, "Buy");
  inv.BuyBtn = &buy.object();
  Button& equip = ui::button(w, "SelectWeaponBtn", panel, "EQUIP", {0.0f, 0.0f}, {105.0f, 240.0f}, {190.0f, ui::kThumb});
  equip.onClick.bind(inv, "GunSelection");
  inv.SelectWeaponBtn = &equip.object();
  SceneObject& mark = w.create("SelectedImage", &panel);
  ui::rect(mark, {0.0f, 0.0f}, {0.0f, 0.0f}, {105.0f, 240.0f}, {190.0f, ui::kThumb});
  mark.add<Image>().color = {0.15f, 0.4f, 0.15f, 1.0f};
  ui::text(w, "SelectedImageLabel", mark, "EQUIPPED", {0.5f, 0.5f}, {0.0f, 0.0f}, {190.0f, 40.0f}, 26.0f);
  inv.SelectedImage = &mark;
  // Rifle 13's second way in; what it is bound to is the store page's business, not the shop's.
  Button& rate = ui::button(w, "RateUnlockBtn", panel, "RATE TO UNLOCK", {1.0f, 0.0f}, {-105.0f, 240.0f},
                            {190.0f, ui::kThumb});
  w.findAny("RateUnlockBtnLabel")->get<Text>()->fontSize = 20.0f;
  rate.object().setActive(false);
  inv.RateUnlockBtn = &rate.object();

  // Each category's thumbnail strips along the bottom.
  const int rifles = static_cast<int>(stock.rifles.size());
  // Despite the names, these are the indices where the shotguns and machine guns begin, not
  // counts. Capping them at the number of rifles keeps every range inside the stock; with too few
  // rifles the later strips simply come out empty.
  const int shotguns = std::min(kFirstShotgun, rifles);
  const int machineGuns = std::min(kFirstMachineGun, rifles);
  // The first three strips are all rifles and share one panel, so moving between rifles, shotguns
  // and machine guns changes the strip, not the panel. From the fourth strip on, each has a panel
  // of its own.
  stripOf(w, inv, details, *packs[0], 0, categories[0], 0, shotguns);
  stripOf(w, inv, details, *packs[0], 1, categories[0], shotguns, machineGuns);
  stripOf(w, inv, details, *packs[0], 2, categories[0], machineGuns, rifles);
  stripOf(w, inv, details, *packs[1], 3, categories[1], 0, static_cast<int>(stock.melee.size()));
  stripOf(w, inv, details, *packs[2], 4, categories[2], 0, static_cast<int>(stock.pistols.size()));
  stripOf(w, inv, details, *packs[3], 5, categories[3], 0, static_cast<int>(stock.grenades.size()));

  // The popup and its no-cash notice.
  SceneObject& popup = w.create("PopupObj", &canvas);
  ui::rect(popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -40.0f}, {560.0f, 170.0f});
  popup.add<Image>().color = ui::kPanel;
  Text& message = ui::text(w, "Popup", popup, "", {0.5f, 0.0f}, {0.0f, 55.0f}, {520.0f, 50.0f}, 38.0f);
  message.color = ui::kGold;
  inv.Popup = &message;
  Text& broke = ui::text(w, "NoCoins", popup, "Kill zombies to earn more: 100 cash a kill.", {0.5f, 0.0f},
                         {0.0f, 115.0f}, {520.0f, 36.0f}, 22.0f);
  // Hidden separately from the popup around it, so the popup can show a message without this
  // notice; the notice needs both to be active.
  broke.object().setActive(false);
  inv.NoCoins = &broke.object();
  popup.setActive(false);
  inv.PopupObj = &popup;

  // The loading panel with its turning circle.
  SceneObject& loading = ui::fullScreen(w, "Loading", canvas, {0.0f, 0.0f, 0.0f, 0.85f});
  ui::text(w, "LoadingText", loading, "LOADING", {0.5f, 0.5f}, {0.0f, 70.0f}, {400.0f, 50.0f}, 36.0f);
  SceneObject& circle = w.create("loadingcircle", &loading);
  ui::rect(circle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -20.0f}, {80.0f, 80.0f});
  circle.add<Image>().sprite = "circle";
  // The circle is inside the panel, so it is hidden with it and needs no switch of its own.
  loading.setActive(false);
  inv.Loading = &loading;
  inv.loadingcircle = &circle;
}

}  // namespace dm::content

/*
 * Reads the weapon table into a catalogue that has at least one weapon in each category. Reading
 * starts from the built-in catalogue; a category with rows in the file replaces its built-in
 * weapon, and one without rows keeps it. Each row goes through the reader for its category, which
 * takes missing fields from a default-built struct. When all categories are in, repeated object
 * names are renamed across the whole catalogue, so that step has to stay last.
 */
#include "content/weapons/weapon_catalogue.h"

#include <algorithm>

#include "content/tables/table_reader.h"

namespace dm::content {

namespace {

constexpr NumberRange kDamage = NumberRange::from(0.0, 10000.0);
constexpr NumberRange kRange = NumberRange::above(0.0, 2000.0, "metres");
constexpr NumberRange kForce = NumberRange::from(0.0, 100000.0, "newtons");
constexpr NumberRange kSpread = NumberRange::from(0.0, 1.0);
constexpr NumberRange kRecoil = NumberRange::from(0.0, 100.0);
// Clips must take some time: the fire clip is what holds one shot from the next.
constexpr NumberRange kClip = NumberRange::above(0.0, 10.0, "seconds");
constexpr NumberRange kClipSpeed = NumberRange::above(0.0, 10.0);
constexpr NumberRange kDelay = NumberRange::from(0.0, 5.0, "seconds");
constexpr NumberRange kFov = NumberRange::between(1.0, 179.0, "degrees");
constexpr NumberRange kLength = NumberRange::above(0.05, 3.0, "metres");
constexpr NumberRange kColour = NumberRange::from(0.0, 1.0);
constexpr NumberRange kFigure = NumberRange::from(0.0, 100.0);
constexpr NumberRange kPose = NumberRange::from(-3.0, 3.0, "metres");
constexpr NumberRange kPoseSpeed = NumberRange::above(0.0, 100.0, "metres a second");
constexpr NumberRange kPickupRange = NumberRange::from(1.0, 600.0, "metres");
constexpr int kMostPellets = 32;
constexpr int kMostRounds = 100000;
constexpr int kHighestPrice = 100000000;

// Reads the shop's fields from the weapon's own row, so it has to run before that row's
// reportUnread.
ShopFigures readShop(TableRow& r, const ShopFigures& base) {
  ShopFigures s;
  s.damage = r.number("shop_damage", base.damage, kFigure);
  s.range = r.number("shop_range", base.range, kFigure);
  s.accuracy = r.number("shop_accuracy", base.accuracy, kFigure);
  s.price = r.whole("price", base.price, 0, kHighestPrice);
  return s;
}

// The kind comes from the caller, not from the row. Fallbacks are GunRow's defaults, not the
// built-in weapon of the category: a pistol row without a magazine gets GunRow's figure, not the
// built-in pistol's 12.
GunRow readGun(TableRow& r, GunKind kind) {
  const GunRow base;
  GunRow g;
  g.kind = kind;
  g.object = r.text("object", "arms@" + r.name());
  // Falls back on the object's name just read, so this order matters; a row without either field
  // shows its "arms@" name.
  g.name = r.text("name", g.object);
  g.damage = r.number("damage", base.damage, kDamage);
  g.range = r.number("range", base.range, kRange);
  g.force = r.number("force", base.force, kForce);
  g.pellets = r.whole("pellets", base.pellets, 0, kMostPellets);
  g.spreadHip = r.number("spread_hip", base.spreadHip, kSpread);
  g.spreadAim = r.number("spread_aim", base.spreadAim, kSpread);
  g.recoilHip = r.number("recoil_hip", base.recoilHip, kRecoil);
  g.recoilAim = r.number("recoil_aim", base.recoilAim, kRecoil);
  // At least 1, unlike the reserve, which may be 0.
  g.magazine = r.whole("magazine", base.magazine, 1, kMostRounds);
  g.reserve = r.whole("reserve", base.reserve, 0, kMostRounds);
  g.fireClip = r.number("fire_clip", base.fireClip, kClip);
  g.fireSpeed = r.number("fire_speed", base.fireSpeed, kClipSpeed);
  g.reloadClip = r.number("reload_clip", base.reloadClip, kClip);
  g.readyClip = r.number("ready_clip", base.readyClip, kClip);
  g.hideClip = r.number("hide_clip", base.hideClip, kClip);
  g.shellDelay = r.number("shell_delay", base.shellDelay, kDelay);
  g.aimFov = r.number("aim_fov", base.aimFov, kFov);
  g.weaponAimFov = r.number("weapon_aim_fov", base.weaponAimFov, kFov);
  g.length = r.number("length", base.length, kLength);
  g.colour = r.vector3("colour", base.colour, kColour);
  g.shop = readShop(r, base.shop);
  // Has to follow every read of this row, the shop's included, or fields still to be read would be
  // reported as unread.
  r.reportUnread();
  return g;
}

MeleeRow readMelee(TableRow& r) {
  const MeleeRow base;
  MeleeRow m;
  m.object = r.text("object", "arms@" + r.name());
  m.name = r.text("name", m.object);
  m.damage = r.number("damage", base.damage, kDamage);
  m.swingClip = r.number("swing_clip", base.swingClip, kClip);
  m.length = r.number("length", base.length, kLength);
  m.colour = r.vector3("colour", base.colour, kColour);
  m.shop = readShop(r, base.shop);
  r.reportUnread();
  return m;
}

GrenadeRow readGrenade(TableRow& r) {
  const GrenadeRow base;
  GrenadeRow g;
  g.object = r.text("object", "arms@" + r.name());
  g.name = r.text("name", g.object);
  g.colour = r.vector3("colour", base.colour, kColour);
  g.shop = readShop(r, base.shop);
  r.reportUnread();
  return g;
}

GunPoses readPoses(TableRow& r) {
  const GunPoses base;
  GunPoses p;
  p.hip = r.vector3("hip", base.hip, kPose);
  p.aim = r.vector3("aim", base.aim, kPose);
  p.run = r.vector3("run", base.run, kPose);
  p.lowered = r.vector3("lowered", base.lowered, kPose);
  p.hipFov = r.number("hip_fov", base.hipFov, kFov);
  p.weaponHipFov = r.number("weapon_hip_fov", base.weaponHipFov, kFov);
  p.poseSpeed = r.number("pose_speed", base.poseSpeed, kPoseSpeed);
  p.grenadeClip = r.number("grenade_clip", base.grenadeClip, kClip);
  r.reportUnread();
  return p;
}

// Every weapon object needs a name of its own: it names the object scripts and the selector
// find, and the gun's kill counter. A repeat is told and renamed after its row.
template <class Rows>
void renameRepeats(TableFile& file, Rows& rows, const char* category, std::vector<std::string>& seen) {
  // The seen list carries over from one category to the next, so the first holder of a name keeps
  // it. If rifles 1 and 2 are both "arms@carbine", the second becomes "arms@carbine-rifle2". Only
  // the object changes; the name read for display stays as it was.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto& row = rows[i];
    if (std::find(seen.begin(), seen.end(), row.object) != seen.end()) {
      const std::string renamed = row.object + "-" + category + std::to_string(i + 1);
      file.problem(std::string(category) + " " + std::to_string(i + 1),
                   "object \"" + row.object + "\" is another weapon's name already; calling it \"" + renamed + "\"");
      row.object = renamed;
    }
    seen.push_back(row.object);
  }
}

WeaponCatalogue readCatalogue(TableFile& file) {
  WeaponCatalogue c = builtinWeaponCatalogue();
  // A table that didn't parse gives the built-in catalogue whole, without touching any category.
  if (!file.parsed()) return c;
  TableRow poses = file.section("poses");
  c.poses = readPoses(poses);
  // A category the table leaves out keeps its built-in weapon, so every category has one.
  std::vector<TableRow> rows = file.rows("rifle", "rifle");
  // The built-in weapon goes only when there are rows to take its place. A rifle's kind follows
  // from its position in the list, so moving rows in the table can turn a rifle into a shotgun or
  // a machine gun.
  if (!rows.empty()) {
    c.rifles.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) c.rifles.push_back(readGun(rows[i], rifleListKind(static_cast<int>(i))));
  }
  rows = file.rows("pistol", "pistol");
  if (!rows.empty()) {
    c.pistols.clear();
    for (TableRow& r : rows) c.pistols.push_back(readGun(r, GunKind::Pistol));
  }
  rows = file.rows("melee", "melee");
  if (!rows.empty()) {
    c.melee.clear();
    for (TableRow& r : rows) c.melee.push_back(readMelee(r));
  }
  rows = file.rows("grenade", "grenade");
  if (!rows.empty()) {
    c.grenades.clear();
    for (TableRow& r : rows) c.grenades.push_back(readGrenade(r));
  }
  rows = file.rows("machine_gun_pickup", "machine gun pickup");
  for (TableRow& r : rows) {
    MachineGunPickup p;
    p.mission = r.whole("mission", p.mission, 0, 17);
    p.metres = r.number("metres", p.metres, kPickupRange);
    r.reportUnread();
    c.machineGunPickups.push_back(p);
  }
  // The order decides who keeps a shared name: rifles first, then pistols, melee and grenades.
  // Built-in weapons take part too: a rifle row with the object "arms@pistol" in a table without
  // pistols makes the built-in pistol "arms@pistol-pistol1".
  std::vector<std::string> seen;
  renameRepeats(file, c.rifles, "rifle", seen);
  renameRepeats(file, c.pistols, "pistol", seen);
  renameRepeats(file, c.melee, "melee", seen);
  renameRepeats(file, c.grenades, "grenade", seen);
  return c;
}

}  // namespace

// Takes a zero-based place in the rifle list. The machine gun's bound is tested first, or its
// indices would already stop at the shotgun test.
GunKind rifleListKind(int index) {
  if (index >= kFirstMachineGun) return GunKind::MachineGun;
  if (index >= kFirstShotgun) return GunKind::Shotgun;
  return GunKind::Rifle;
}

// One weapon for each category, which is what readCatalogue relies on to leave none empty. Fields
// not set here keep their struct's defaults, the same ones a table row falls back on.
WeaponCatalogue builtinWeaponCatalogue() {
  WeaponCatalogue c;
  GunRow rifle;
  rifle.object = "arms@carbine";
  rifle.name = "Carbine";
  c.rifles.push_back(rifle);
  GunRow pistol;
  pistol.object = "arms@pistol";
  pistol.name = "Service pistol";
  pistol.kind = GunKind::Pistol;
  pistol.magazine = 12;
  pistol.reserve = 60;
  pistol.length = 0.25f;
  c.pistols.push_back(pistol);
  MeleeRow blade;
  blade.object = "arms@machete";
  blade.name = "Machete";
  c.melee.push_back(blade);
  GrenadeRow frag;
  frag.object = "arms@frag";
  frag.name = "Frag grenade";
  c.grenades.push_back(frag);
  return c;
}

// Reads text already in memory by the same path as loadWeaponCatalogue; source names it for the
// TableFile.
WeaponCatalogue parseWeaponCatalogue(std::string_view text, const std::string& source, Log& log) {
  TableFile file(text, source, "weapon catalogue", log);
  return readCatalogue(file);
}

WeaponCatalogue loadWeaponCatalogue(const std::filesystem::path& path, Log& log) {
  TableFile file = TableFile::load(path, "weapon catalogue", log);
  return readCatalogue(file);
}

}  // namespace dm::content

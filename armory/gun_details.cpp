/*
 * Shows one weapon's figures on the armory panel. The four update methods in the header each pass
 * their own list to show(), which picks the record by index and writes three bars and three
 * numbers from it. The thumbnail labels are written in onStart() alone, so a figure changed later
 * reaches the panel at the next show() but not its label.
 */
#include "armory/gun_details.h"

#include <charconv>
#include <cmath>

#include "engine/core/world.h"

namespace dm {

namespace {

// 35 fills 0.35 of the bar, 120 fills it whole and -5 empties it. NaN needs its own case: it
// compares false with both bounds and would reach the bar as it is. The number beside the bar is
// not clamped, so 120 reads "120".
void setFill(Image* bar, float figure) {
  if (!bar) return;
  // The bar itself keeps its fill between empty and full, whatever the figure.
  const float fill = std::isnan(figure) ? 0.0f : figure / 100.0f;
  bar->fillAmount = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

void setText(Text* label, float figure) {
  if (label) label->text = figureText(figure);
}

}  // namespace

std::string figureText(float figure) {
  char digits[32];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, figure);
  // to_chars writes no terminating zero, so the string is built from the range up to `end`.
  return ec == std::errc() ? std::string(digits, end) : std::string("0");
}

void GunDetails::onStart() {
  for (const std::vector<Figures>* records : {&rifledetails, &meleedetails, &pistoldetails, &grenadedetails})
    for (const Figures& r : *records)
      if (Text* label = r.DamageBoxText.get()) label->text = "Damage : " + figureText(r.Damage);
}

void GunDetails::show(const std::vector<Figures>& records, int gunno, const char* category) {
  if (gunno < 0 || gunno >= static_cast<int>(records.size())) {
    world().errorOnce(std::string("GunDetails.") + category,
                      std::string("GunDetails: no ") + category + " figures for weapon " + std::to_string(gunno) +
                          "; the panel keeps what it showed. Give the panel one record per weapon of the category.");
    return;
  }
  const Figures& r = records[static_cast<std::size_t>(gunno)];
  setFill(DamageBar.get(), r.Damage);
  setFill(RangeBar.get(), r.Range);
  setFill(AccuracyBar.get(), r.Accuracy);
  setText(DamageText.get(), r.Damage);
  setText(RangeText.get(), r.Range);
  setText(AccuracyText.get(), r.Accuracy);
}

void GunDetails::reflect(TypeBuilder<GunDetails>& t) {
  t.field("DamageBar", &GunDetails::DamageBar)
      .field("RangeBar", &GunDetails::RangeBar)
      .field("AccuracyBar", &GunDetails::AccuracyBar)
      .field("DamageText", &GunDetails::DamageText)
      .field("RangeText", &GunDetails::RangeText)
      .field("AccuracyText", &GunDetails::AccuracyText);
  // One loop serves the four lists because their record types are all aliases of Figures; a type
  // of its own for one category would no longer fit it.
  for (auto [name, list] : {std::pair{"rifledetails", &GunDetails::rifledetails},
                            std::pair{"meleedetails", &GunDetails::meleedetails},
                            std::pair{"pistoldetails", &GunDetails::pistoldetails},
                            std::pair{"grenadedetails", &GunDetails::grenadedetails}}) {
    t.field(name, list, "Damage", &Figures::Damage)
        .field(name, list, "Range", &Figures::Range)
        .field(name, list, "Accuracy", &Figures::Accuracy)
        .field(name, list, "DamageBoxText", &Figures::DamageBoxText);
  }
  t.op("RifleUpdate", &GunDetails::RifleUpdate)
      .op("MeleeUpdate", &GunDetails::MeleeUpdate)
      .op("PistolUpdate", &GunDetails::PistolUpdate)
      .op("GrenadeUpdate", &GunDetails::GrenadeUpdate);
}

}  // namespace dm

#include "content/props/street.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ambient/light_flicker.h"
#include "content/props/shapes.h"
#include "content/templates/barrel.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/media/camera.h"
#include "engine/media/render_settings.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"

namespace dm::content::props {

namespace {

// === The look of the street: every number that tunes it ====================================
// Distances in metres, colours linear RGBA. Street-local axes: x across (left is -x), y up,
// the route runs down -z from the start point at the origin.
struct Look {
  // --- Ground
  float behindStart = 20.0f;     // street behind the start point, so the player is not at a wall
  float pastRoute = 7.0f;        // street past the route's length, room for the route's end
  float sidewalkWidth = 3.5f;    // pavement from the kerb to the building line
  float kerbHeight = 0.15f;      // pavements stand this high over the road (under the walkable climb)
  float kerbStoneWidth = 0.3f;   // the lighter strip along the kerb's edge
  float blockDepth = 8.0f;       // from the building line back to the wall that closes the alleys
  float sideWallHeight = 5.0f;   // that wall, seen at the end of each alley
  float endWallHeight = 4.0f;    // the walls closing the street at both ends
  float dashLength = 3.0f;       // centre-line dashes ...
  float dashPitch = 8.0f;        // ... one every this many metres
  float dashWidth = 0.15f;

  // --- Buildings
  float buildingMinLength = 10.0f;  // along the street
  float buildingMaxLength = 22.0f;
  float setbackMax = 2.5f;          // a front stands back from the building line by up to this
  float alleyWidth = 3.5f;          // gap between neighbours: wide enough to walk into
  float alleyChance = 0.45f;        // share of neighbours with an alley between them
  int minFloors = 2;
  int maxFloors = 6;
  float floorHeight = 3.2f;
  float groundFloorHeight = 3.6f;   // shops are taller than the flats above
  float windowPitch = 3.0f;         // one window column every this many metres
  float windowHeight = 1.5f;
  float windowSill = 0.8f;          // window bottom over its floor
  float pillarWidth = 0.7f;         // facade between window columns
  float facadeMargin = 0.8f;        // plain wall at each end of a facade
  float corniceHeight = 0.45f;      // the roof edge, a little proud of the walls
  float corniceOverhang = 0.25f;
  float shopFrontHeight = 2.4f;
  float awningDepth = 1.3f;         // awnings reach this far over the pavement
  float awningChance = 0.5f;

  // --- Street furniture
  float lampPitch = 24.0f;          // lamps along each pavement (the two sides are staggered)
  float lampKerbOffset = 0.6f;      // lamp posts stand this far in from the kerb
  float lampHeight = 6.5f;
  float lampArm = 1.6f;             // reach of the arm over the road
  int lampFailEvery = 3;            // one lamp in this many along a pavement is failing and flickers
  float lampLightRange = 16.0f;     // metres a failing lamp's light reaches
  float lampFlickerMin = 0.1f;      // a failing lamp's brightness swings between these: from all but out
  float lampFlickerMax = 3.0f;      // to a surge that lights the road orange under it
  float carPitch = 9.0f;            // parking places along each kerb ...
  float carChance = 0.35f;          // ... and the share of them taken
  float carKerbGap = 0.4f;          // parked cars stand this far from the kerb
  float carAskewChance = 0.25f;     // abandoned at an angle rather than parked straight
  float carAskewDegrees = 22.0f;
  float clearAroundStart = 8.0f;    // no cars this close to the start or the finish line
  glm::vec3 carBody{1.8f, 0.75f, 4.2f};
  glm::vec3 carCabin{1.55f, 0.6f, 2.2f};
  float carClearance = 0.25f;       // body bottom over the road
  float barrelPitch = 18.0f;        // a chance of a barrel group every this many metres of pavement
  float barrelChance = 0.5f;
  float dumpsterChance = 0.6f;      // share of alleys with a dumpster in them
  float crateSize = 0.8f;           // a wooden crate by every alley's mouth
  float doorHeight = 2.2f;
  float puddlePitch = 14.0f;        // a chance of a puddle on the road every this many metres ...
  float puddleChance = 0.4f;
  glm::vec3 puddleSize{2.2f, 0.02f, 1.6f};  // ... this wide, barely proud of the asphalt

  // --- Route's end
  float gantryHeight = 6.0f;        // the arch over the finish line
  float finishSquare = 1.0f;        // squares of the chequered finish line on the road
  float barricadeHeight = 1.1f;     // the striped blocks before the far wall

  // --- Air
  // (The fog's colour follows the sky the mission controller picks as the mission starts.)
  float fogStart = 35.0f;                      // metres from the eye where the fog begins
  float fogEnd = 230.0f;                       // the route's end still shows from the start
  glm::vec3 ambient{0.42f, 0.42f, 0.46f};

  // --- Colours
  glm::vec4 road{0.30f, 0.30f, 0.32f, 1.0f};
  glm::vec4 pavement{0.62f, 0.60f, 0.57f, 1.0f};
  glm::vec4 kerbStone{0.75f, 0.74f, 0.71f, 1.0f};
  glm::vec4 marking{0.85f, 0.83f, 0.70f, 1.0f};
  glm::vec4 sideWall{0.30f, 0.26f, 0.24f, 1.0f};
  glm::vec4 endWall{0.48f, 0.47f, 0.45f, 1.0f};
  std::array<glm::vec4, 4> brickFacades{{{0.62f, 0.36f, 0.28f, 1.0f},
                                         {0.50f, 0.30f, 0.25f, 1.0f},
                                         {0.70f, 0.52f, 0.40f, 1.0f},
                                         {0.42f, 0.38f, 0.36f, 1.0f}}};
  std::array<glm::vec4, 4> plasterFacades{{{0.78f, 0.74f, 0.64f, 1.0f},
                                           {0.56f, 0.62f, 0.64f, 1.0f},
                                           {0.72f, 0.62f, 0.50f, 1.0f},
                                           {0.60f, 0.58f, 0.54f, 1.0f}}};
  float corniceShade = 0.7f;        // roof edges and pillars are the facade colour times this
  glm::vec4 glass{0.10f, 0.12f, 0.15f, 1.0f};
  glm::vec4 shopGlass{0.14f, 0.17f, 0.19f, 1.0f};
  std::array<glm::vec4, 4> awnings{{{0.55f, 0.14f, 0.12f, 1.0f},
                                    {0.16f, 0.36f, 0.22f, 1.0f},
                                    {0.16f, 0.24f, 0.45f, 1.0f},
                                    {0.62f, 0.50f, 0.18f, 1.0f}}};
  glm::vec4 lampPost{0.18f, 0.19f, 0.20f, 1.0f};
  glm::vec4 lampGlow{1.0f, 0.92f, 0.65f, 1.0f};  // unlit: reads as a lamp that is on
  glm::vec3 lampLight{1.0f, 0.78f, 0.45f};       // sodium orange
  std::array<glm::vec4, 6> carPaints{{{0.45f, 0.10f, 0.10f, 1.0f},
                                      {0.20f, 0.28f, 0.42f, 1.0f},
                                      {0.70f, 0.70f, 0.68f, 1.0f},
                                      {0.15f, 0.15f, 0.16f, 1.0f},
                                      {0.30f, 0.38f, 0.30f, 1.0f},
                                      {0.62f, 0.55f, 0.35f, 1.0f}}};
  glm::vec4 tyre{0.08f, 0.08f, 0.08f, 1.0f};
  glm::vec4 dumpster{0.16f, 0.30f, 0.20f, 1.0f};
  glm::vec4 crate{0.52f, 0.36f, 0.18f, 1.0f};
  glm::vec4 door{0.30f, 0.18f, 0.10f, 1.0f};
  glm::vec4 puddle{0.10f, 0.13f, 0.17f, 1.0f};
  glm::vec4 gantry{0.85f, 0.68f, 0.10f, 1.0f};
  glm::vec4 finishDark{0.06f, 0.06f, 0.07f, 1.0f};
  glm::vec4 finishSign{0.25f, 0.95f, 0.35f, 1.0f};  // unlit: the way out glows
  glm::vec4 barricadeRed{0.75f, 0.12f, 0.10f, 1.0f};
  glm::vec4 barricadeWhite{0.88f, 0.88f, 0.85f, 1.0f};

};
const Look kLook;

// Textures (engine built-ins). Few materials keep the window's batches few.
constexpr const char* kAsphaltTexture = "asphalt";
constexpr const char* kPavingTexture = "checker";
constexpr const char* kBrickTexture = "brick";

// A number in [0, 1) from the seed and two indices; the same inputs always give the same number.
float roll(std::uint32_t seed, int i, int salt) {
  std::uint32_t x = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(i) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(salt) * 0xC2B2AE3Du;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

template <std::size_t N>
const glm::vec4& pick(const std::array<glm::vec4, N>& palette, float r) {
  return palette[std::min(N - 1, static_cast<std::size_t>(r * static_cast<float>(N)))];
}

glm::vec4 shade(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A shape that stops shots and walkers. `surface` is the tag a bullet's impact effect is
// chosen by: ground, walls and buildings are "concrete".
SceneObject& solidBox(World& w, const std::string& name, SceneObject& parent, glm::vec3 centre, glm::vec3 size,
                      const Material& look, const char* surface = "concrete") {
  SceneObject& o = shape(w, name, parent, ShapeKind::Box, centre, size, look);
  o.add<BoxCollider>().size = size;
  o.setTag(surface);
  return o;
}

SceneObject& box(World& w, const std::string& name, SceneObject& parent, glm::vec3 centre, glm::vec3 size,
                 const Material& look) {
  return shape(w, name, parent, ShapeKind::Box, centre, size, look);
}

// A barrel from the "Barrel" template, set down at `base` in the street's axes. A root of its own:
// the guns' rays take the barrel from the struck collider's root.
void placeBarrel(World& w, SceneObject& street, glm::vec3 base) {
  w.spawn(templates::kBarrel, glm::vec3(street.localToWorld() * glm::vec4(base, 1.0f)), street.rotation());
}

// The chequered strip, the arch and its sign where the route ends.
void buildFinish(World& w, SceneObject& street, float z, float roadHalf) {
  const Look& k = kLook;
  SceneObject& finish = w.create("RouteFinish", &street);
  finish.setLocalPosition({0.0f, 0.0f, z});
  // Two rows of alternating squares across the road: a finish line anyone reads at a glance.
  const int squares = std::max(2, static_cast<int>(roadHalf * 2.0f / k.finishSquare));
  const float square = roadHalf * 2.0f / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < squares; ++i) {
      const glm::vec3 at{-roadHalf + square * (static_cast<float>(i) + 0.5f), 0.01f,
                         (static_cast<float>(row) - 0.5f) * square};
      box(w, "FinishSquare", finish, at, {square, 0.02f, square},
          material((i + row) % 2 ? k.barricadeWhite : k.finishDark));
    }
  }
  const float postX = roadHalf + k.lampKerbOffset;
  for (float side : {-1.0f, 1.0f}) {
    box(w, side < 0 ? "GantryPostL" : "GantryPostR", finish, {side * postX, k.kerbHeight + k.gantryHeight * 0.5f, 0.0f},
        {0.35f, k.gantryHeight, 0.35f}, material(k.gantry));
  }
  box(w, "GantryBeam", finish, {0.0f, k.kerbHeight + k.gantryHeight - 0.25f, 0.0f}, {postX * 2.0f + 0.35f, 0.5f, 0.4f},
      material(k.gantry));
  box(w, "FinishSign", finish, {0.0f, k.kerbHeight + k.gantryHeight - 1.1f, 0.0f}, {roadHalf * 0.9f, 1.2f, 0.2f},
      material(k.finishSign, "", true));
}

// The far wall dressed as a barricade: striped blocks across the street and a few cars.
void buildBarricade(World& w, SceneObject& street, float z, float halfWidth, std::uint32_t seed) {
  const Look& k = kLook;
  SceneObject& barricade = w.create("Barricade", &street);
  barricade.setLocalPosition({0.0f, 0.0f, z});
  int i = 0;
  for (float x = -halfWidth + 1.0f; x < halfWidth - 0.5f; x += 2.0f, ++i) {
    box(w, "BarricadeBlock", barricade, {x, k.barricadeHeight * 0.5f + k.kerbHeight, 0.0f},
        {1.9f, k.barricadeHeight, 0.8f}, material(i % 2 ? k.barricadeWhite : k.barricadeRed));
  }
  // Cars pushed across the road on the near side of the blocks.
  buildCar(w, barricade, {-3.0f, 0.0f, 2.6f}, 80.0f, seed + 1u);
  buildCar(w, barricade, {2.5f, 0.0f, 2.4f}, 100.0f, seed + 2u);
}

}  // namespace

float streetWidth(float roadWidth) {
  return roadWidth + 2.0f * (kLook.sidewalkWidth + kLook.blockDepth);
}

SceneObject& buildBuilding(World& w, SceneObject& parent, const std::string& name, glm::vec3 base, glm::vec3 size,
                           float facing, std::uint32_t variant) {
  const Look& k = kLook;
  const bool brick = roll(variant, 0, 1) < 0.5f;
  const glm::vec4 colour = brick ? pick(k.brickFacades, roll(variant, 0, 2)) : pick(k.plasterFacades, roll(variant, 0, 2));
  const char* finish = brick ? kBrickTexture : "";
  SceneObject& b = solidBox(w, name, parent, base + glm::vec3{0.0f, size.y * 0.5f, 0.0f}, size, material(colour, finish));
  const float top = size.y * 0.5f;
  const float bottom = -top;
  const float face = facing * size.x * 0.5f;

  box(w, "Cornice", b, {0.0f, top + k.corniceHeight * 0.5f - 0.1f, 0.0f},
      {size.x + k.corniceOverhang, k.corniceHeight, size.z + k.corniceOverhang},
      material(shade(colour, k.corniceShade)));

  // Ground floor: a shop window, and an awning over the pavement on some.
  const float frontLength = size.z - 2.0f * k.facadeMargin;
  solidBox(w, "ShopFront", b, {face + facing * 0.04f, bottom + 0.3f + k.shopFrontHeight * 0.5f, 0.0f},
           {0.1f, k.shopFrontHeight, frontLength}, material(k.shopGlass), "glass");
  // The door to the flats above, in the plain wall at one end of the facade.
  const float doorZ = (size.z * 0.5f - k.facadeMargin * 0.5f) * (roll(variant, 0, 5) < 0.5f ? 1.0f : -1.0f);
  solidBox(w, "Door", b, {face + facing * 0.05f, bottom + k.doorHeight * 0.5f, doorZ},
           {0.1f, k.doorHeight, k.facadeMargin - 0.15f}, material(k.door), "wood");
  if (roll(variant, 0, 3) < k.awningChance) {
    box(w, "Awning", b, {face + facing * k.awningDepth * 0.5f, bottom + 0.3f + k.shopFrontHeight + 0.25f, 0.0f},
        {k.awningDepth, 0.12f, frontLength}, material(pick(k.awnings, roll(variant, 0, 4))));
  }

  // Upper floors: one dark band of glass per floor, crossed by pillars in the facade's colour,
  // reads as rows of windows at a handful of boxes per building.
  const int floors = static_cast<int>((size.y - k.groundFloorHeight) / k.floorHeight);
  for (int f = 0; f < floors; ++f) {
    const float y = bottom + k.groundFloorHeight + static_cast<float>(f) * k.floorHeight + k.windowSill +
                    k.windowHeight * 0.5f;
    box(w, "WindowRow" + std::to_string(f), b, {face + facing * 0.03f, y, 0.0f}, {0.08f, k.windowHeight, frontLength},
        material(k.glass));
  }
  if (floors > 0) {
    const int columns = std::max(1, static_cast<int>(std::round(frontLength / k.windowPitch)));
    const float pitch = frontLength / static_cast<float>(columns);
    const float pillarsHigh = static_cast<float>(floors) * k.floorHeight;
    const float pillarsY = bottom + k.groundFloorHeight + pillarsHigh * 0.5f;
    for (int c = 1; c < columns; ++c) {
      const float z = -frontLength * 0.5f + pitch * static_cast<float>(c);
      box(w, "Pillar" + std::to_string(c), b, {face + facing * 0.06f, pillarsY, z}, {0.1f, pillarsHigh, k.pillarWidth},
          material(colour, finish));
    }
  }
  return b;
}

SceneObject& buildLamp(World& w, SceneObject& parent, glm::vec3 base, float facing, bool failing) {
  const Look& k = kLook;
  SceneObject& lamp = w.create("Lamp", &parent);
  lamp.setLocalPosition(base);
  shape(w, "LampPost", lamp, ShapeKind::Capsule, {0.0f, k.lampHeight * 0.5f, 0.0f}, {0.18f, k.lampHeight, 0.18f},
        material(k.lampPost));
  box(w, "LampArm", lamp, {facing * k.lampArm * 0.5f, k.lampHeight - 0.1f, 0.0f}, {k.lampArm, 0.1f, 0.1f},
      material(k.lampPost));
  box(w, "LampHead", lamp, {facing * k.lampArm, k.lampHeight - 0.22f, 0.0f}, {0.6f, 0.18f, 0.35f},
      material(k.lampGlow, "", true));
  if (failing) {
    // Only the failing lamps cast light: the window draws a handful of point lights, and these
    // are the ones worth seeing.
    SceneObject& glow = w.create("LampLight", &lamp);
    glow.setLocalPosition({facing * k.lampArm, k.lampHeight - 0.5f, 0.0f});
    auto& light = glow.add<Light>();
    light.kind = LightKind::Point;
    light.color = k.lampLight;
    light.range = k.lampLightRange;
    auto& flicker = glow.add<Lightflicker>();
    flicker.minFlickerIntensity = k.lampFlickerMin;
    flicker.maxFlickerIntensity = k.lampFlickerMax;
  }
  return lamp;
}

SceneObject& buildCar(World& w, SceneObject& parent, glm::vec3 base, float yaw, std::uint32_t variant) {
  const Look& k = kLook;
  SceneObject& car = w.create("Car", &parent);
  car.setLocalPosition(base);
  car.setLocalRotation(math::fromEuler({0.0f, yaw, 0.0f}));
  // One box for physics and the navigation mesh, round the body and cabin together.
  car.setTag("metal");  // what a bullet's impact effect is chosen by
  auto& hull = car.add<BoxCollider>();
  const float high = k.carClearance + k.carBody.y + k.carCabin.y;
  hull.size = {k.carBody.x, high, k.carBody.z};
  hull.center = {0.0f, high * 0.5f, 0.0f};

  const glm::vec4& paint = pick(k.carPaints, roll(variant, 0, 5));
  const float bodyY = k.carClearance + k.carBody.y * 0.5f;
  box(w, "CarBody", car, {0.0f, bodyY, 0.0f}, k.carBody, material(paint));
  const float cabinZ = (roll(variant, 0, 6) - 0.5f) * 0.6f;  // saloons and hatchbacks
  box(w, "CarCabin", car, {0.0f, k.carClearance + k.carBody.y + k.carCabin.y * 0.5f, cabinZ}, k.carCabin,
      material(k.glass));
  box(w, "CarRoof", car, {0.0f, high + 0.03f, cabinZ}, {k.carCabin.x - 0.1f, 0.06f, k.carCabin.z - 0.4f},
      material(paint));
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 ? 1.0f : -1.0f) * (k.carBody.x * 0.5f - 0.12f);
    const float z = (i < 2 ? 1.0f : -1.0f) * (k.carBody.z * 0.5f - 0.8f);
    box(w, "CarWheel", car, {x, 0.33f, z}, {0.28f, 0.66f, 0.66f}, material(k.tyre));
  }
  return car;
}

void buildStreet(World& w, SceneObject& street, const StreetSpec& spec) {
  const Look& k = kLook;
  const float zBack = spec.openEnds ? 0.0f : k.behindStart;
  const float zFront = spec.openEnds ? -spec.route : -(spec.route + k.pastRoute);
  const float length = zBack - zFront;
  const float midZ = (zBack + zFront) * 0.5f;
  const float roadHalf = spec.roadWidth * 0.5f;
  const float lineX = roadHalf + k.sidewalkWidth;  // the building line
  const float outerX = lineX + k.blockDepth;       // the wall that closes the alleys
  const std::uint32_t seed = spec.seed;

  RenderSettings& air = w.render();
  air.fog = true;
  air.fogStart = k.fogStart;
  air.fogEnd = k.fogEnd;
  air.ambient = k.ambient;

  // Ground: the road, and a pavement each side that runs on under the buildings and alleys.
  solidBox(w, "Road", street, {0.0f, -0.5f, midZ}, {spec.roadWidth, 1.0f, length}, material(k.road, kAsphaltTexture));
  const float groundWidth = outerX - roadHalf;
  for (float side : {-1.0f, 1.0f}) {
    const char* s = side < 0 ? "L" : "R";
    solidBox(w, std::string("Pavement") + s, street, {side * (roadHalf + groundWidth * 0.5f), k.kerbHeight - 0.5f, midZ},
             {groundWidth, 1.0f, length}, material(k.pavement, kPavingTexture));
    // The kerb stone stands a hair proud of the pavement's edge so the two faces never fight.
    box(w, std::string("Kerb") + s, street,
        {side * (roadHalf - 0.02f + k.kerbStoneWidth * 0.5f), (k.kerbHeight + 0.01f) * 0.5f, midZ},
        {k.kerbStoneWidth, k.kerbHeight + 0.01f, length}, material(k.kerbStone));
    solidBox(w, std::string("SideWall") + s, street, {side * (outerX + 0.5f), k.sideWallHeight * 0.5f, midZ},
             {1.0f, k.sideWallHeight, length}, material(k.sideWall, kBrickTexture));
  }
  // Puddles on the road, here and there: shots into them splash.
  int puddle = 0;
  for (float z = zBack - k.puddlePitch; z > zFront + k.puddlePitch; z -= k.puddlePitch, ++puddle) {
    if (roll(spec.seed, puddle, 21) >= k.puddleChance) continue;
    const float x = (roll(spec.seed, puddle, 22) - 0.5f) * (spec.roadWidth - k.puddleSize.x);
    solidBox(w, "Puddle", street, {x, k.puddleSize.y * 0.5f, z}, k.puddleSize, material(k.puddle), "water");
  }
  for (float z = zBack - 2.0f; z > zFront + k.dashLength; z -= k.dashPitch) {
    box(w, "LaneDash", street, {0.0f, 0.01f, z - k.dashLength * 0.5f}, {k.dashWidth, 0.02f, k.dashLength},
        material(k.marking));
  }

  // Building rows: lengths, heights, setbacks and alleys from the seed.
  for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
    const float side = sideIndex == 0 ? -1.0f : 1.0f;
    const char* s = sideIndex == 0 ? "L" : "R";
    float z = zBack;
    for (int n = 0; z > zFront + 0.5f; ++n) {
      const int key = n * 2 + sideIndex;
      float span = math::lerp(k.buildingMinLength, k.buildingMaxLength, roll(seed, key, 10));
      // The last building takes what is left rather than leave a sliver.
      if (z - span - zFront < k.buildingMinLength) span = z - zFront;
      const float setback = std::round(roll(seed, key, 11) * k.setbackMax * 2.0f) * 0.5f;
      const int floors = k.minFloors + static_cast<int>(roll(seed, key, 12) * static_cast<float>(k.maxFloors - k.minFloors + 1));
      const float height = k.groundFloorHeight + static_cast<float>(floors - 1) * k.floorHeight + 0.6f;
      const float depth = k.blockDepth - setback;
      const glm::vec3 base{side * (lineX + setback + depth * 0.5f), k.kerbHeight, z - span * 0.5f};
      buildBuilding(w, street, "Building" + std::to_string(n) + s, base, {depth, height, span}, -side,
                    seed * 131u + static_cast<std::uint32_t>(key));
      z -= span;

      // An alley to the next one, now and then: a dumpster in it and barrels at its mouth.
      if (z - zFront > k.buildingMinLength + k.alleyWidth && roll(seed, key, 13) < k.alleyChance) {
        const float alleyZ = z - k.alleyWidth * 0.5f;
        if (roll(seed, key, 14) < k.dumpsterChance) {
          SceneObject& bin = box(w, "Dumpster", street, {side * (lineX + 3.0f + roll(seed, key, 15) * 4.0f),
                                                         k.kerbHeight + 0.65f, alleyZ - k.alleyWidth * 0.5f + 0.7f},
                                 {1.9f, 1.3f, 1.1f}, material(k.dumpster));
          box(w, "DumpsterLid", bin, {0.0f, 0.68f, 0.0f}, {2.0f, 0.08f, 1.2f}, material(shade(k.dumpster, 0.7f)));
          bin.add<BoxCollider>().size = {1.9f, 1.3f, 1.1f};
          bin.setTag("metal");
        }
        // Against the alley's near wall, out of the way of anything coming down it.
        solidBox(w, "Crate", street,
                 {side * (lineX + 1.6f), k.kerbHeight + k.crateSize * 0.5f,
                  alleyZ + k.alleyWidth * 0.5f - k.crateSize * 0.5f - 0.05f},
                 glm::vec3(k.crateSize), material(k.crate), "wood");
        placeBarrel(w, street, {side * (lineX + 0.6f), k.kerbHeight, alleyZ + 1.0f});
        z -= k.alleyWidth;
      }
    }
  }

  // Lamps, staggered between the two sides.
  for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
    const float side = sideIndex == 0 ? -1.0f : 1.0f;
    int n = static_cast<int>(seed % static_cast<std::uint32_t>(k.lampFailEvery)) + sideIndex;
    for (float z = zBack - 6.0f - static_cast<float>(sideIndex) * k.lampPitch * 0.5f; z > zFront + 3.0f;
         z -= k.lampPitch, ++n) {
      buildLamp(w, street, {side * (roadHalf + k.lampKerbOffset), k.kerbHeight, z}, -side, n % k.lampFailEvery == 0);
    }
  }

  // Parked and abandoned cars along the kerbs, clear of the start and the finish line.
  int slot = 0;
  for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
    const float side = sideIndex == 0 ? -1.0f : 1.0f;
    for (float z = zBack - 5.0f; z > zFront + 8.0f; z -= k.carPitch, ++slot) {
      if (roll(seed, slot, 20) >= k.carChance) continue;
      if (std::abs(z) < k.clearAroundStart) continue;
      if (spec.finishLine > 0.0f && std::abs(z + spec.finishLine) < k.clearAroundStart) continue;
      float yaw = (roll(seed, slot, 21) - 0.5f) * 6.0f;
      float inset = 0.0f;
      if (roll(seed, slot, 22) < k.carAskewChance) {
        yaw = (roll(seed, slot, 23) < 0.5f ? -1.0f : 1.0f) * k.carAskewDegrees;
        inset = 0.6f;  // the nose swung out into the road
      }
      const float x = side * (roadHalf - k.carKerbGap - k.carBody.x * 0.5f - inset);
      buildCar(w, street, {x, 0.0f, z}, yaw, seed * 977u + static_cast<std::uint32_t>(slot));
    }
  }

  // Barrel groups on the pavements, by the building line.
  int group = 0;
  for (float z = zBack - 10.0f; z > zFront + 4.0f; z -= k.barrelPitch, ++group) {
    if (roll(seed, group, 30) >= k.barrelChance) continue;
    const float side = roll(seed, group, 31) < 0.5f ? -1.0f : 1.0f;
    const int count = 1 + static_cast<int>(roll(seed, group, 32) * 3.0f);
    for (int i = 0; i < count; ++i) {
      const glm::vec3 at{side * (lineX - 0.5f - static_cast<float>(i % 2) * 0.65f), k.kerbHeight,
                         z - static_cast<float>(i) * 0.55f};
      placeBarrel(w, street, at);
    }
  }

  // The ends: a plain wall behind the start; ahead, the far wall with a barricade before it,
  // and on a route mission the arch over the finish line. An open segment has none.
  if (spec.openEnds) return;
  const float fullWidth = 2.0f * (outerX + 1.0f);
  solidBox(w, "WallBehind", street, {0.0f, k.endWallHeight * 0.5f, zBack + 0.5f}, {fullWidth, k.endWallHeight, 1.0f},
           material(k.endWall, kBrickTexture));
  solidBox(w, "WallAhead", street, {0.0f, k.endWallHeight * 0.5f, zFront - 0.5f}, {fullWidth, k.endWallHeight, 1.0f},
           material(k.endWall, kBrickTexture));
  buildBarricade(w, street, zFront + 0.6f, lineX, seed);
  if (spec.finishLine > 0.0f) buildFinish(w, street, -spec.finishLine, roadHalf);
}

}  // namespace dm::content::props

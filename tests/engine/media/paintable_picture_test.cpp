#include "engine/media/paintable_picture.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/math/random.h"

namespace dm {
namespace {

TEST(PaintablePicture, MipRectanglesCoverEveryPixelBuiltFromAChange) {
  struct Case {
    PixelRect top;
    int level;
    PixelRect expect;
  };
  const Case cases[] = {
      {{0, 0, 32, 32}, 0, {0, 0, 32, 32}},
      {{0, 0, 32, 32}, 1, {0, 0, 16, 16}},
      {{0, 0, 32, 32}, 5, {0, 0, 1, 1}},
      {{0, 0, 32, 32}, 10, {0, 0, 1, 1}},
      // An odd origin straddles one more pixel of the level below.
      {{501, 7, 32, 32}, 1, {250, 3, 17, 17}},
      {{501, 7, 32, 32}, 3, {62, 0, 5, 5}},
      {{992, 992, 32, 32}, 2, {248, 248, 8, 8}},
      {{992, 992, 32, 32}, 9, {1, 1, 1, 1}},
      {{1023, 0, 1, 1}, 4, {63, 0, 1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mipRect(c.top, c.level, 1024, 1024), c.expect)
        << c.top.x << "," << c.top.y << " at level " << c.level;
  EXPECT_TRUE(mipRect({}, 2, 1024, 1024).empty());
}

TEST(PaintablePicture, PatchedMipsMatchAWholeRebuild) {
  PaintablePicture painted(1024, 1024), rebuilt(1024, 1024);
  ASSERT_EQ(painted.levels(), 11);
  std::vector<std::uint8_t> start(1024 * 1024 * 3);
  Random random(7);
  for (auto& b : start) b = static_cast<std::uint8_t>(random.range(0, 256));
  ASSERT_TRUE(painted.load(start.data(), start.size()));
  ASSERT_TRUE(rebuilt.load(start.data(), start.size()));
  std::vector<std::uint8_t> patch(32 * 32 * 3);
  // Patches at the corners, the edges and odd places in between.
  const PixelRect where[] = {{0, 0, 32, 32}, {992, 992, 32, 32}, {501, 7, 32, 32}, {0, 517, 32, 32}, {990, 3, 32, 32}};
  for (const PixelRect& r : where) {
    if (r.x + r.w > 1024) continue;
    for (auto& b : patch) b = static_cast<std::uint8_t>(random.range(0, 256));
    ASSERT_TRUE(painted.write(r, patch.data()));
    ASSERT_TRUE(rebuilt.write(r, patch.data()));
  }
  painted.updateMips();
  rebuilt.rebuildAllMips();
  for (int level = 0; level < painted.levels(); ++level)
    EXPECT_EQ(painted.pixels(level), rebuilt.pixels(level)) << "level " << level;
}

TEST(PaintablePicture, OnlyTheChangedRectanglesAwaitTheUpload) {
  PaintablePicture p(1024, 1024);
  // New: the whole picture and chain go up once.
  EXPECT_TRUE(p.changes().whole);
  EXPECT_EQ(p.pendingUploadBytes(), 1398101u * 3);  // 1024² + 512² + ... + 1², three bytes each
  p.clearChanges();
  EXPECT_EQ(p.pendingUploadBytes(), 0u);

  std::vector<std::uint8_t> patch(32 * 32 * 3, 200);
  ASSERT_TRUE(p.write({496, 496, 32, 32}, patch.data()));
  ASSERT_EQ(p.changes().count, 1u);
  EXPECT_EQ(p.changes().rects[0], (PixelRect{496, 496, 32, 32}));
  EXPECT_LT(p.pendingUploadBytes(), 8u * 1024);  // one hole's patch and its chain
  // A second far away stays apart rather than stretching one rectangle over the picture.
  ASSERT_TRUE(p.write({10, 900, 32, 32}, patch.data()));
  EXPECT_EQ(p.changes().count, 2u);
  // Past the list's room, they fold into their bounding rectangle.
  for (std::size_t i = 0; i + 1 < PaintablePicture::kMaxDirty; ++i)
    ASSERT_TRUE(p.write({static_cast<int>(i) * 40, 0, 32, 32}, patch.data()));
  ASSERT_EQ(p.changes().count, 1u);
  EXPECT_EQ(p.changes().rects[0], (PixelRect{0, 0, 592, 932}));

  // Outside the picture, or a load of the wrong size: refused, nothing changes.
  const std::uint64_t before = p.digest();
  EXPECT_FALSE(p.write({1000, 0, 32, 32}, patch.data()));
  EXPECT_FALSE(p.load(patch.data(), patch.size()));
  EXPECT_EQ(p.digest(), before);
}

TEST(PaintablePictures, ByNameInTheOrderAdded) {
  World world;
  PaintablePictures& pictures = world.subsystem<PaintablePictures>();
  pictures.add("b", 4, 4);
  pictures.add("a", 8, 8);
  ASSERT_EQ(pictures.entries().size(), 2u);
  EXPECT_EQ(pictures.entries()[0].name, "b");
  ASSERT_NE(pictures.find("a"), nullptr);
  EXPECT_EQ(pictures.find("a")->levels(), 4);
  pictures.remove("b");
  EXPECT_EQ(pictures.find("b"), nullptr);
  EXPECT_EQ(pictures.entries().size(), 1u);
}

// A removed picture comes back for the next add of its size exactly as a new one would be:
// black at every level, wholly pending, its digest fresh; never while something still holds it.
TEST(PaintablePictures, ARemovedPictureComesBackClearedOnlyOnceLetGo) {
  World world;
  PaintablePictures& pictures = world.subsystem<PaintablePictures>();
  const PaintablePicture fresh(8, 8);
  std::shared_ptr<PaintablePicture> held = pictures.add("corpse", 8, 8);
  PaintablePicture* first = held.get();
  const std::vector<std::uint8_t> red(4 * 4 * 3, 200);
  ASSERT_TRUE(first->write({2, 2, 4, 4}, red.data()));
  first->updateMips();
  first->clearChanges();
  pictures.remove("corpse");

  // Still held (the zombie's rig not yet freed): the next one is new.
  EXPECT_NE(pictures.add("walker", 8, 8).get(), first);
  EXPECT_EQ(first->pixels(0)[(2 * 8 + 2) * 3], 200);
  held.reset();
  EXPECT_NE(pictures.add("small", 4, 4).get(), first);  // another size: not this one either

  PaintablePicture& again = *pictures.add("runner", 8, 7);  // rounded down to 8 x 4: not it
  EXPECT_NE(&again, first);
  PaintablePicture& reused = *pictures.add("heavy", 8, 8);
  ASSERT_EQ(&reused, first);
  EXPECT_EQ(reused.digest(), fresh.digest());
  EXPECT_TRUE(reused.changes().whole);
  EXPECT_EQ(reused.changes().count, 0u);
  for (int level = 0; level < reused.levels(); ++level) EXPECT_EQ(reused.pixels(level), fresh.pixels(level)) << level;
}

}  // namespace
}  // namespace dm

/*
 * Checks the lock that lets one running copy of the game own a data folder. A second copy finds
 * the lock taken, still reads the stored progress, and runs with saving switched off. Each test
 * takes locks in nested scopes, so the end of a scope stands for a copy of the game closing.
 */
#include "app/data_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "tests/support/scene_test.h"

using namespace dm;

namespace {

WorldOptions worldOn(const std::filesystem::path& dir, bool save) {
  WorldOptions wo;
  wo.echoLog = false;
  wo.dataDir = dir;
  wo.saveProgress = save;
  return wo;
}

}  // namespace

TEST(DataFolderLock, SecondCopyReadsTheProgressAndKeepsNoneOfItsOwn) {
  dm::test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  {
    // This world is gone before any lock is taken, which leaves 400 on disk as the progress both
    // copies start from.
    World earlier(worldOn(data, true));
    earlier.store().setInt("Cash", 400);
  }

  app::DataFolderLock first(data);
  EXPECT_FALSE(first.heldElsewhere());
  EXPECT_TRUE(first.message().empty()) << first.message();
  World running(worldOn(data, !first.heldElsewhere()));
  {
    app::DataFolderLock second(data);
    ASSERT_TRUE(second.heldElsewhere());
    // Both locks live in the test's own process, so the holder named in the message is this
    // process id.
    EXPECT_NE(second.message().find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << second.message();
    EXPECT_NE(second.message().find("its progress will not be kept"), std::string::npos) << second.message();

    World copy(worldOn(data, !second.heldElsewhere()));
    EXPECT_EQ(copy.store().getInt("Cash"), 400);
    EXPECT_TRUE(copy.log().contains("its own progress will not be kept"));
    // Changes one existing key and adds a new one, so the final check would notice either kind of
    // leak into the folder.
    copy.store().setInt("Cash", 5000);
    copy.store().setInt("CopyOnly", 1);
    copy.step(1.0f / 60.0f);
  }
  // The first copy's progress is its own; the second's went nowhere.
  running.store().setInt("Cash", running.store().getInt("Cash") + 400);
  running.step(1.0f / 60.0f);
  World after(worldOn(data, true));
  // 400 from the earlier run plus the first copy's 400; the 5000 set by the second copy must leave
  // no trace.
  EXPECT_EQ(after.store().getInt("Cash"), 800);
  EXPECT_FALSE(after.store().hasKey("CopyOnly"));
}

TEST(DataFolderLock, GoesWithTheCopyThatHeldIt) {
  dm::test::TempDir dir;
  { app::DataFolderLock first(dir.path()); }
  app::DataFolderLock next(dir.path());
  EXPECT_FALSE(next.heldElsewhere());
  EXPECT_TRUE(next.message().empty());
}

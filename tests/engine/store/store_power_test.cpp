// Power cuts and I/O faults against a store written as the game writes it.
//
// Short modes run with every ./test. The long modes are:
//   DEADMILE_STORE_LONG=1 build/debug/tests/test_engine_store --gtest_filter='StorePower*:StoreFaults*'
// (a longer mission, thousands of random cuts, and faults that last until cleared at every k).
#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "engine/store/store.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/engine/store/test_vfs.h"

namespace dm {

bool operator==(const Store::Entry& a, const Store::Entry& b) {
  return a.key == b.key && a.isString == b.isString && a.number == b.number && a.text == b.text;
}

void PrintTo(const Store::Entry& e, std::ostream* out) {
  *out << e.key << '=' << (e.isString ? e.text : std::to_string(e.number));
}

namespace {

using testing::CutKeeps;
using testing::TestVfs;
using testing::VfsOp;
using State = std::vector<Store::Entry>;

bool longMode() {
  const char* v = std::getenv("DEADMILE_STORE_LONG");
  return v && *v && *v != '0';
}

std::string show(const State& s) {
  std::string out;
  for (const auto& e : s) out += e.key + "=" + (e.isString ? e.text : std::to_string(e.number)) + " ";
  return out;
}

void add(Store& s, const std::string& key, int amount) { s.setInt(key, s.getInt(key) + amount); }

// What the game reported: the state after every commit that worked, and the last one a sync
// made durable.
struct Record {
  std::vector<State> states;
  int durable = -1;
};

// One frame of a mission as the game writes it: the distance every frame, a kill now and then
// (counters, cash, the gun's counter), consent early on, and every fifty frames a purchase
// (cash and weapon together) and a completion (stars, the unlock, the bonus). Milestones are
// synced and count as done when sync() says so; every other frame ends with its commit.
// Returns whether the frame's writes were saved.
bool playFrame(Store& s, int f, bool* milestone) {
  s.setInt("DistanceCovered", f / 3);
  if (f % 5 == 2) {
    add(s, "TotalKilledZombies", 1);
    add(s, "Cash", 100);
    add(s, "arms@revolver", 1);
  }
  *milestone = false;
  if (f == 7) {
    s.setInt("accept", 1);
    s.setInt("Privacy", 1);
    s.setInt("AdsAccept", 1);
    *milestone = true;
  }
  if (f % 50 == 20 && s.getInt("Cash") >= 300) {
    add(s, "Cash", -300);
    s.setInt("Rifle" + std::to_string(f / 50 + 1), 1);
    *milestone = true;
  }
  if (f % 50 == 35) {
    s.setInt("Stars2Level" + std::to_string(f / 50), 3);
    s.setInt("UnlockedLevel", std::min(17, s.getInt("UnlockedLevel") + 1));
    add(s, "Cash", 250);
    *milestone = true;
  }
  return *milestone ? s.sync() : s.commit();
}

void playMission(Store& s, int frames, Record* record, const TestVfs* power) {
  for (int f = 0; f < frames; ++f) {
    if (power && power->off()) return;
    bool milestone = false;
    const bool saved = playFrame(s, f, &milestone);
    if (!record || !saved) continue;
    record->states.push_back(s.entries());
    if (milestone) record->durable = static_cast<int>(record->states.size()) - 1;
  }
}

class StorePower : public StoreTest {
 public:
  int frames() const { return longMode() ? 400 : 120; }

  // A mission from a fresh install, cut as `arm` says; then the power comes back and the
  // store must hold one of the states the game saw, no older than the last milestone.
  void cutAndCheck(const std::function<void(TestVfs&)>& arm, const std::string& what) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TestVfs vfs;
    vfs.setBuffering(true);
    Record record;
    {
      Log quiet;
      quiet.setEcho(false);
      arm(vfs);
      Store s(file_, &quiet);
      playMission(s, frames(), &record, &vfs);
      if (!vfs.off()) vfs.cutNow(CutKeeps::Nothing, 0);  // the mission ended before the cut
    }
    vfs.reboot();
    {
      RawDb raw(file_);
      ASSERT_EQ(raw.text("PRAGMA integrity_check"), "ok") << what;
    }
    Log after;
    after.setEcho(false);
    Store again(file_, &after);
    const State found = again.entries();
    ASSERT_TRUE(errorLines(after).empty()) << what << ": " << errorLines(after)[0];
    ASSERT_TRUE(movedAside().empty()) << what;
    bool matches = record.durable < 0 && found.empty();
    for (std::size_t i = std::max(record.durable, 0); !matches && i < record.states.size(); ++i) {
      matches = record.states[i] == found;
    }
    ASSERT_TRUE(matches) << what << ": after the cut the store holds " << show(found) << "; the last milestone was "
                         << (record.durable < 0 ? std::string("none") : show(record.states[record.durable]));
    ++cuts;
  }

  int cuts = 0;
};

TEST_F(StorePower, EveryCutLeavesAStateTheGameSawAndNoMilestoneLost) {
  // The mission's syncs and changes when nothing goes wrong.
  std::uint64_t syncs = 0, changes = 0;
  {
    TestVfs vfs;
    vfs.setBuffering(true);
    Log quiet;
    quiet.setEcho(false);
    {
      Store s(file_, &quiet);
      playMission(s, frames(), nullptr, nullptr);
    }
    syncs = vfs.count(VfsOp::Sync);
    changes = vfs.changes();
    ASSERT_TRUE(errorLines(quiet).empty());
  }
  ASSERT_GT(syncs, 6u);
  for (std::uint64_t k = 1; k <= syncs; ++k) {
    for (const CutKeeps keeps : {CutKeeps::Nothing, CutKeeps::RandomPages}) {
      cutAndCheck([&](TestVfs& v) { v.cutAtSync(k, keeps, static_cast<std::uint32_t>(k)); },
                  "cut at sync " + std::to_string(k) + (keeps == CutKeeps::Nothing ? "" : " keeping some pages"));
    }
  }
  const int randomCuts = longMode() ? 3000 : 150;
  std::mt19937 pick(20261224);
  for (int i = 0; i < randomCuts; ++i) {
    const std::uint64_t n = 1 + pick() % changes;
    const CutKeeps keeps = i % 2 ? CutKeeps::RandomPages : CutKeeps::Nothing;
    const std::uint32_t seed = pick();
    cutAndCheck([&](TestVfs& v) { v.cutAtOperation(n, keeps, seed); },
                "cut at change " + std::to_string(n) + " of " + std::to_string(changes) +
                    (keeps == CutKeeps::Nothing ? "" : " keeping some pages, seed " + std::to_string(seed)));
  }
  std::cout << "[ figures  ] " << cuts << " cuts (" << syncs << " sync points, " << changes
            << " changes in a mission of " << frames() << " frames), every one recovered\n";
}

class StoreFaults : public StoreTest {
 public:
  int frames() const { return longMode() ? 200 : 60; }

  // Progress from earlier sessions, written without faults. (Through the test VFS, which
  // spares the real syncs: they would only cost time.)
  void seed() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TestVfs fast;
    Log quiet;
    quiet.setEcho(false);
    Store s(file_, &quiet);
    s.setInt("Cash", 1000);
    s.setInt("UnlockedLevel", 2);
    s.setInt("Rifle0", 1);
    s.setString("Name", "Walker");
  }

  State saved() {
    TestVfs fast;
    Log quiet;
    quiet.setEcho(false);
    Store s(file_, &quiet);
    return s.entries();
  }

  // Plays the mission with the fault armed; a lasting fault is cleared `lasting` frames after
  // it first hit. `opened`: the calls it took to open the store.
  void play(TestVfs& vfs, int lasting, Log& log, std::array<std::uint64_t, testing::kVfsOps>* opened = nullptr) {
    log.setEcho(false);
    Store s(file_, &log);
    for (int op = 0; opened && op < testing::kVfsOps; ++op) (*opened)[op] = vfs.count(static_cast<VfsOp>(op));
    s.setRetryInterval(std::chrono::steady_clock::duration::zero());
    const std::uint64_t hits = vfs.faultsHit();
    int clearAt = -1;
    for (int f = 0; f < frames(); ++f) {
      if (clearAt < 0 && vfs.faultsHit() != hits) clearAt = f + lasting;
      if (f == clearAt) vfs.clearFaults();
      bool milestone = false;
      playFrame(s, f, &milestone);
    }
    vfs.clearFaults();
  }
};

TEST_F(StoreFaults, EveryFailingCallIsOneEpisodeAndTheStoreEndsAsWithoutIt) {
  seed();
  std::array<std::uint64_t, testing::kVfsOps> calls{}, opening{};
  State reference;
  {
    TestVfs vfs;
    Log log;
    play(vfs, 0, log, &opening);
    for (int op = 0; op < testing::kVfsOps; ++op) calls[op] = vfs.count(static_cast<VfsOp>(op));
    ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;
  }
  reference = saved();
  ASSERT_GT(reference.size(), 10u) << show(reference);

  std::map<std::string, int> episodes;
  int runs = 0;
  for (int op = 0; op < testing::kVfsOps; ++op) {
    for (const bool lasting : {false, true}) {
      if (lasting && !longMode() && op != static_cast<int>(VfsOp::Write) && op != static_cast<int>(VfsOp::Sync))
        continue;
      // A fault that lasts from the start leaves nothing to read: that run plays from a blank
      // start, and the saved values win once they can be read (StoreOpen's lock_held), so it
      // cannot end as a run without it. Lasting faults begin once the store is open.
      for (std::uint64_t k = lasting ? opening[op] + 1 : 1; k <= calls[op]; ++k) {
        if (lasting && !longMode() && k % 7 != 1) continue;
        const std::string what = std::string(lasting ? "lasting " : "") + testing::vfsOpName(static_cast<VfsOp>(op)) +
                                 " fault at call " + std::to_string(k) + " of " + std::to_string(calls[op]);
        seed();
        Log log;
        {
          TestVfs vfs;
          vfs.failAt(static_cast<VfsOp>(op), k, lasting);
          play(vfs, 5, log);
          if (vfs.faultsHit() == 0) continue;
        }
        ++runs;
        const auto errors = errorLines(log);
        ASSERT_LE(errors.size(), 1u) << what << ": " << errors[1];
        for (const std::string& e : errors) {
          EXPECT_TRUE(e.find("I/O error") != std::string::npos || e.find("cannot be opened") != std::string::npos)
              << what << ": " << e;
        }
        if (!errors.empty()) {
          ++episodes[testing::vfsOpName(static_cast<VfsOp>(op))];
          EXPECT_TRUE(log.contains("saving works again")) << what;
        }
        ASSERT_TRUE(movedAside().empty()) << what;
        const State after = saved();
        ASSERT_EQ(after, reference) << what << "\n got " << show(after) << "\nwant " << show(reference);
      }
    }
  }
  std::cout << "[ figures  ] " << runs << " runs with a failing call; calls in a mission of " << frames()
            << " frames:";
  for (int op = 0; op < testing::kVfsOps; ++op) {
    std::cout << ' ' << testing::vfsOpName(static_cast<VfsOp>(op)) << ' ' << calls[op] << " ("
              << episodes[testing::vfsOpName(static_cast<VfsOp>(op))] << " logged)";
  }
  std::cout << "\n";
}

}  // namespace
}  // namespace dm

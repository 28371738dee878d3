// The runtime's costs, side by side: the frame's overhead per component with an empty
// every-frame hook, resuming a waiting routine, finding components by type (the world's
// per-type lists against the scan of every component they replaced), and the progress
// store's costs: a read from memory against the SQLite select it replaces, the end-of-frame
// commit of a busy frame (ten changed keys), the same while another program holds the lock,
// and a milestone's sync. Files live in a scratch folder
// next to this program, on the same disk the game's data folder would use.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "mission/game_play.h"

namespace {

namespace fs = std::filesystem;

fs::path gFolder;

// A store the size of a real save: every mission's stars, every weapon's ownership, the
// counters.
void fill(dm::Store& store) {
  for (int m = 0; m < 18; ++m) store.setInt("Stars2Level" + std::to_string(m), 3);
  for (const char* family : {"Rifle", "Pistol", "Melee", "Grenade"}) {
    for (int n = 0; n < 17; ++n) store.setString(family + std::to_string(n), "unlocked");
  }
  for (int n = 0; n < 7; ++n) store.setInt("Gun" + std::to_string(n), 1);
  store.setInt("Cash", 123400);
  store.setInt("UnlockedLevel", 9);
  store.setInt("TotalKilledZombies", 41);
  store.commit();
}

fs::path benchFile(const char* name) {
  const fs::path file = gFolder / name;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return file;
}

void BM_StoreGetInt(benchmark::State& state) {
  dm::Log log;
  dm::Store store(benchFile("read.db"), &log);
  fill(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("TotalKilledZombies"));
}
BENCHMARK(BM_StoreGetInt);

void BM_SqlitePreparedSelect(benchmark::State& state) {
  const fs::path file = benchFile("select.db");
  {
    dm::Log log;
    dm::Store store(file, &log);
    fill(store);
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &select, nullptr);
  static constexpr char kKey[] = "TotalKilledZombies";
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
    if (sqlite3_step(select) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
}
BENCHMARK(BM_SqlitePreparedSelect);

void BM_CommitTenKeys(benchmark::State& state) {
  dm::Log log;
  dm::Store store(benchFile("commit.db"), &log);
  fill(store);
  static const char* const kKeys[] = {"Cash", "TotalKilledZombies", "KilledByBarrel", "KilledByGrenade",
                                      "DistanceCovered", "arms@revolver", "arms@shotgun2", "arms@SCrifle",
                                      "Stars2Level4", "UnlockedLevel"};
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (const char* key : kKeys) store.setInt(key, frame);
    if (!store.commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_CommitTenKeys)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A frame's commit while another program holds the write lock: the frame must not wait on it.
void BM_CommitWhileLockedElsewhere(benchmark::State& state) {
  dm::Log log;
  log.setEcho(false);
  const fs::path file = benchFile("locked.db");
  dm::Store store(file, &log);
  fill(store);
  sqlite3* other = nullptr;
  sqlite3_open_v2(file.string().c_str(), &other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int frame = 0;
  for (auto _ : state) {
    store.setInt("DistanceCovered", ++frame);
    if (store.commit()) state.SkipWithError("the commit went through a held lock");
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_CommitWhileLockedElsewhere)->Unit(benchmark::kMicrosecond);

// A milestone (a purchase: cash and weapon) made durable with sync().
void BM_SyncMilestone(benchmark::State& state) {
  dm::Log log;
  dm::Store store(benchFile("sync.db"), &log);
  fill(store);
  int frame = 0;
  for (auto _ : state) {
    store.setInt("Cash", ++frame);
    store.setString("Rifle3", frame % 2 ? "unlocked" : "");
    if (!store.sync()) state.SkipWithError("sync failed");
  }
}
BENCHMARK(BM_SyncMilestone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);



struct Empty : dm::Component {
  DM_COMPONENT(Empty)
 public:
  void onFrame() override { benchmark::ClobberMemory(); }
};

struct Waiter : dm::Component {
  DM_COMPONENT(Waiter)
 public:
  dm::Routine loop() {
    for (;;) co_await dm::nextFrame();
  }
};

dm::WorldOptions quiet() {
  dm::WorldOptions o;
  o.echoLog = false;
  return o;
}

// One frame of a world holding N components with an empty every-frame hook; per component.
void BM_FrameOverheadPerComponent(benchmark::State& state) {
  dm::World world(quiet());
  world.time().setRunning(0.0f);  // no physics steps: the frame's fixed costs and the hooks only
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.create("o").add<Empty>();
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverheadPerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N routines each waiting one frame: the cost per resumed routine.
void BM_ResumeWaitingRoutine(benchmark::State& state) {
  dm::World world(quiet());
  world.time().setRunning(0.0f);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = world.create("o").add<Waiter>();
    w.start(w.loop());
  }
  world.step(1.0f / 60.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingRoutine)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame with no components: the fixed cost the per-component figures include.
void BM_EmptyFrame(benchmark::State& state) {
  dm::World world(quiet());
  world.time().setRunning(0.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// --- Finding components by type -------------------------------------------------------------

// Scenery: what most of a street's objects carry.
struct Prop : dm::Component {
  DM_COMPONENT(Prop)
};
struct Lamp : dm::Component {
  DM_COMPONENT(Lamp)
};

// A scene of 10,000 objects: props and lamps, an audio source on every 200th, and the one
// GamePlay halfway along. `all` lists every component in creation order, as the world did
// before it kept them by type.
struct Street {
  dm::World world{quiet()};
  std::vector<dm::Component*> all;

  Street() {
    constexpr int kObjects = 10000;
    for (int i = 0; i < kObjects; ++i) {
      dm::SceneObject& o = world.create("o" + std::to_string(i));
      all.push_back(i % 7 == 0 ? static_cast<dm::Component*>(&o.add<Lamp>()) : &o.add<Prop>());
      if (i % 200 == 100) all.push_back(&o.add<dm::AudioSource>());
      if (i == kObjects / 2) all.push_back(&o.add<dm::GamePlay>());
    }
  }
};

// The lookup as it was: every component of the scene, each one cast.
template <class T>
T* scanForOne(const std::vector<dm::Component*>& all) {
  for (dm::Component* c : all) {
    if (!c->activeAndEnabled()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void scanForAll(const std::vector<dm::Component*>& all, std::vector<T*>& out) {
  for (dm::Component* c : all) {
    if (!c->activeAndEnabled()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

// The one GamePlay, by the old scan and by the type lists, in the same scene.
void BM_FindGamePlay(benchmark::State& state, bool typeLists) {
  Street street;
  for (auto _ : state)
    benchmark::DoNotOptimize(typeLists ? street.world.findComponent<dm::GamePlay>()
                                       : scanForOne<dm::GamePlay>(street.all));
  const dm::GamePlay* found = street.world.findComponent<dm::GamePlay>();
  if (!found || found != scanForOne<dm::GamePlay>(street.all)) state.SkipWithError("the lookups disagree");
}
BENCHMARK_CAPTURE(BM_FindGamePlay, ScanAll, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindGamePlay, TypeLists, true)->Unit(benchmark::kMicrosecond);

// All 50 audio sources, into a list kept between calls as the renderer keeps its own.
void BM_FindAudioSources(benchmark::State& state, bool typeLists) {
  Street street;
  std::vector<dm::AudioSource*> found;
  for (auto _ : state) {
    found.clear();
    if (typeLists)
      street.world.findComponents(found);
    else
      scanForAll(street.all, found);
    benchmark::DoNotOptimize(found.data());
  }
  std::vector<dm::AudioSource*> scanned;
  scanForAll(street.all, scanned);
  if (found.size() != 50 || found != scanned) state.SkipWithError("the lookups disagree");
}
BENCHMARK_CAPTURE(BM_FindAudioSources, ScanAll, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindAudioSources, TypeLists, true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path home = fs::absolute(fs::path(argv[0]), ec).parent_path();
  std::string pattern = (home / "runtime_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  gFolder = pattern;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(gFolder, ec);
  return 0;
}

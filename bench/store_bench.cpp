// The progress store's costs: a read from memory against the SQLite select it replaces, and
// the end-of-frame commit of a busy frame (ten changed keys). Files live in a scratch folder
// next to this program, on the same disk the game's data folder would use.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "engine/store/store.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path home = fs::absolute(fs::path(argv[0]), ec).parent_path();
  std::string pattern = (home / "store_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  gFolder = pattern;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(gFolder, ec);
  return 0;
}

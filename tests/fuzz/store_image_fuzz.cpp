// A store file image, as a damaged disk or a hand-edited file might leave it, opened by the
// store. Whatever the bytes, opening never crashes, and once the store says a commit reached
// the disk, the next open reads what was written.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// One scratch folder per process, emptied before every input (a damaged file is moved aside
// next to it, and must not reach the next input), and removed when the process ends.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "deadmile-store-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) dm::fuzz::broken("mkdtemp", __FILE__, __LINE__);
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  scratch.empty();
  const std::filesystem::path file = scratch.dir / "progress.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  dm::Log log;
  log.setEcho(false);
  bool kept = false;
  {
    dm::Store store(file, &log);
    for (const dm::Store::Entry& e : store.entries()) {
      if (e.isString)
        DM_FUZZ_CHECK(store.getStringRef(e.key) == e.text);
      else
        DM_FUZZ_CHECK(store.getInt(e.key) == e.number);
    }
    store.setInt("FuzzMarker", 4242);
    store.setString("Rifle0", "unlocked");
    kept = store.persistent() && store.commit();
  }
  if (kept) {
    dm::Store again(file, &log);
    DM_FUZZ_CHECK(again.getInt("FuzzMarker") == 4242);
    DM_FUZZ_CHECK(again.getString("Rifle0") == "unlocked");
  }
  return 0;
}

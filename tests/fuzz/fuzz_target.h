// The one entry point every fuzz target defines. Under the fuzz preset libFuzzer calls it with
// generated inputs; in the normal build replay_main.cpp calls it once per corpus file, so the
// seeds (and every input a fuzzing run saved) are replayed by ./test.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property every input must keep; a broken one stops the run the way a sanitizer report
// does, so libFuzzer saves the input and the replay fails.
#define DM_FUZZ_CHECK(condition)                                                                   \
  do {                                                                                             \
    if (!(condition)) dm::fuzz::broken(#condition, __FILE__, __LINE__);                            \
  } while (false)

namespace dm::fuzz {
[[noreturn]] void broken(const char* condition, const char* file, int line);
}

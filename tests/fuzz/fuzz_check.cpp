/*
 * Reports a failed check on stderr, then aborts.
 */
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"

namespace dm::fuzz {

void broken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "fuzz: %s:%d: broken: %s\n", file, line, condition);
  // Returning here would break the header's [[noreturn]] promise.
  std::abort();
}

}  // namespace dm::fuzz

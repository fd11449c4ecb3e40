#pragma once

#include <cstdio>
#include <cstdlib>

// A property of the fuzzed code that must hold for every input. A failure prints the property and
// aborts, so that libFuzzer and the corpus replay both report the input.
#define ZUMIE_FUZZ_CHECK(condition)                                                      \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

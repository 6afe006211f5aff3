#pragma once
// Shared by the fuzz targets: FUZZ_CHECK states what must hold for any input. A broken one is a
// finding like a crash: it stops the run, says which check, and leaves the input behind.

#include <cstdio>
#include <cstdlib>

// The sanitizers' report channel, when they are linked in: it still reaches the terminal when
// the fuzzer has closed the target's own stderr (-close_fd_mask).
extern "C" void __sanitizer_report_error_summary(const char* message) __attribute__((weak));

namespace fuzz {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line) {
  char message[512];
  std::snprintf(message, sizeof message, "FUZZ_CHECK failed at %s:%d: %s", file, line, condition);
  if (__sanitizer_report_error_summary) __sanitizer_report_error_summary(message);
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::fuzz::checkFailed(#condition, __FILE__, __LINE__))

#include "platform/headless/pngsimd.h"

namespace headless {

namespace {

Simd ask_processor() {
#if defined(__x86_64__)
  // What the processor and the kernel both allow: the check includes the system's saving of
  // the wide registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? Simd::avx2 : Simd::sse2;
#else
  return Simd::plain;
#endif
}

}  // namespace

Simd widest_simd() {
  static const Simd widest = ask_processor();
  return widest;
}

std::vector<Simd> runnable_simd() {
  std::vector<Simd> all;
  for (const Simd simd : {Simd::plain, Simd::sse2, Simd::avx2})
    if (simd <= widest_simd()) all.push_back(simd);
  return all;
}

const char* simd_name(Simd simd) {
  switch (simd) {
    case Simd::plain:
      return "plain";
    case Simd::sse2:
      return "sse2";
    case Simd::avx2:
      return "avx2";
  }
  return "unknown";
}

}  // namespace headless

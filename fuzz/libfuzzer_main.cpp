// One libFuzzer executable per target; TORVO_FUZZ_TARGET names it.
#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const torvo_fuzz::Target target = [] {
    torvo_fuzz::Target t = torvo_fuzz::FindTarget(TORVO_FUZZ_TARGET);
    if (!t) std::abort();
    return t;
  }();
  return target(data, size);
}

// The control of a long run of core work on worker threads (a forecast, a league): how much is
// done, and a request to stop early. Shared by the core's runs and the front ends that show them.
#pragma once

#include <atomic>
#include <cstdint>

namespace torvo {

struct RunControl {
  std::atomic<std::int64_t> done{0};  // matches (or bouts) finished so far, by every worker
  std::atomic<bool> cancel{false};    // set from any thread to stop the run early
};

}  // namespace torvo

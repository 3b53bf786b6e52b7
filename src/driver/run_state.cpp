#include "driver/run_state.h"

namespace felm {

RunState::RunState(const Host& h)
    : host(h),
      log(h.files, &io, h.clock),
      stops(h.screen, h.terminator, &log, h.problems),
      config_file(h.files, &io) {
  lists.files = h.files;
  lists.clock = h.clock;
  lists.screen = h.screen;
  lists.io = &io;
  lists.stops = &stops;
  lists.log = &log;
  lists.config = &config;
  lists.run_tag = std::to_string(h.environment->ProcessId());
}

}  // namespace felm

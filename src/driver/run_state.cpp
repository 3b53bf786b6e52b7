#include "driver/run_state.h"

#include "viewer_stub.h"

namespace felm {

RunState::RunState(const Host& h)
    : host(h),
      log(h.files, &io, h.clock),
      stops(h.screen, h.terminator, &log),
      config_file(h.files, &io) {
  lists.files = h.files;
  lists.clock = h.clock;
  lists.screen = h.screen;
  lists.io = &io;
  lists.stops = &stops;
  lists.log = &log;
  lists.config = &config;
  lists.viewer_stub = ViewerStub();
}

}  // namespace felm

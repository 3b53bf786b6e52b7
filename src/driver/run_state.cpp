/*
 * Wires one run together: the list and archive contexts get the host's services plus pointers to
 * the same status, log and stops this object owns.
 */
#include "driver/run_state.h"

#include "viewer_stub.h"

namespace felm {
namespace {

SwapRunner::Services RunnerServices(const Host& host, IoStatus* io, Stops* stops) {
  SwapRunner::Services services;
  services.files = host.files;
  services.io = io;
  services.environment = host.environment;
  services.children = host.children;
  services.messages = host.standard_error;
  services.stops = stops;
  return services;
}

}  // namespace

// Members initialise in declaration order, so io, log, stops and config must stay declared before
// what is built from them. The contexts keep addresses inside this object, so it must not be
// moved.
RunState::RunState(const Host& h)
    : host(h),
      log(h.files, &io, h.clock),
      stops(h.screen, h.terminator, &log, h.problems, h.files),
      config_file(h.files, &io),
      runner(RunnerServices(h, &io, &stops), config.bytes) {
  lists.files = h.files;
  lists.environment = h.environment;
  lists.clock = h.clock;
  lists.screen = h.screen;
  lists.threads = h.threads;
  lists.io = &io;
  lists.stops = &stops;
  lists.log = &log;
  lists.config = &config;
  // The environment is already called here, so the host must carry one before construction.
  lists.run_tag = std::to_string(h.environment->ProcessId());
  archive.files = h.files;
  archive.io = &io;
  archive.screen = h.screen;
  archive.clock = h.clock;
  archive.environment = h.environment;
  archive.log = &log;
  archive.stops = &stops;
  archive.runner = &runner;
  lists.viewer_stub = ViewerStub();
}

}  // namespace felm

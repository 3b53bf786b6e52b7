#include "platform/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace felm {
namespace {

volatile sig_atomic_t pending_signal = 0;

void NoteSignal(int signal_number) { pending_signal = signal_number; }

}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = &NoteSignal;
  // The first signal is noted; the handler is then reset, so a second one
  // takes the default action.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

int PendingStopSignal() { return pending_signal; }

const char* StopSignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal";
  }
}

void ClearPendingStopSignal() { pending_signal = 0; }

}  // namespace felm

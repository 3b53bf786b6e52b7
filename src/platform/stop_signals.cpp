/*
 * The handler and the run share two flags: the signal noted and the child to pass it to. Both are
 * volatile sig_atomic_t, which a handler may write while ordinary code reads them.
 */
#include "platform/stop_signals.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace felm {
namespace {

volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t child_process = 0;

void NoteSignal(int signal_number) {
  // kill may change errno, which the interrupted code may be about to read.
  const int saved_errno = errno;
  pending_signal = signal_number;
  const pid_t child = child_process;
  if (child > 0) kill(child, signal_number);
  errno = saved_errno;
}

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

void ForwardStopSignalsTo(int process_id) {
  // The child is stored before the noted signal is read: a signal arriving in between is passed on
  // by the handler, an earlier one by the kill below.
  child_process = process_id;
  const int noted = pending_signal;
  if (process_id > 0 && noted != 0) kill(process_id, noted);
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

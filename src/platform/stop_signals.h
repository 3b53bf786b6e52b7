#ifndef FELM_PLATFORM_STOP_SIGNALS_H_
#define FELM_PLATFORM_STOP_SIGNALS_H_

namespace felm {

// SIGINT, SIGTERM and SIGHUP (a sysop's Ctrl-C, a shutdown, a closed
// session) do not end the run where it stands: the handler only notes the
// signal, and the run ends itself at its next check (after every entry,
// area and section), removing its unfinished lists and giving the terminal
// back. A second signal before that check ends the program at once with
// the system's default action.
void InstallStopSignals();

// While a child program runs, a stop signal is also passed on to it, so
// that the child ends and the run can act on the signal once it has. 0
// names no child. A signal noted before the child was named is passed on
// at once.
void ForwardStopSignalsTo(int process_id);

// The signal noted since the start, 0 when none.
int PendingStopSignal();
// "SIGINT", "SIGTERM", "SIGHUP", or "signal" for others.
const char* StopSignalName(int signal_number);

// For tests: forgets a noted signal.
void ClearPendingStopSignal();

}  // namespace felm

#endif  // FELM_PLATFORM_STOP_SIGNALS_H_

/*
 * Starts a child program, waits for its end and turns the result into an exit code, a signal
 * number or a DOS error. Spawn names the new child as the target for stop signals, and Wait
 * withdraws that name before it reaps the child, so each successful Spawn needs its Wait. SIGQUIT
 * is ignored and restored separately, around the child's run.
 */
#include "platform/posix_child_processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/posix_file_system.h"
#include "platform/stop_signals.h"

extern char** environ;

namespace felm {
namespace {

// posix_spawn's attributes and file actions, released at the end of scope.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or an errno value.
  int Prepare(const ChildCommand& command) {
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals stay ignored across exec, so each one has to be reset explicitly; the empty
    // mask below does the same for blocked ones.
    int err = posix_spawnattr_setsigdefault(&attributes_, &all);
    if (err == 0) err = posix_spawnattr_setsigmask(&attributes_, &none);
    if (err == 0) {
      err = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    // The child reads end of file at once instead of taking input meant for us.
    if (err == 0) err = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (err == 0 && command.discard_output) {
      err = posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    }
    if (err == 0 && !command.working_directory.empty()) {
      err = posix_spawn_file_actions_addchdir_np(&actions_, command.working_directory.c_str());
    }
    return err;
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// The pointers borrow the strings of the command, which must outlive the vector. The closing null
// marks the end for posix_spawn.
std::vector<char*> ArgumentVector(const ChildCommand& command) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int PosixChildProcesses::Spawn(const ChildCommand& command, int* id) {
  *id = -1;
  SpawnSetup setup;
  int err = setup.Prepare(command);
  std::vector<char*> argv = ArgumentVector(command);
  pid_t pid = -1;
  // The program is named by its path; PATH plays no part here.
  if (err == 0) {
    err = posix_spawn(&pid, command.program.c_str(), setup.actions(), setup.attributes(),
                      argv.data(), environ);
  }
  // posix_spawn and its helpers return the error number instead of setting errno, so err is what
  // gets translated.
  if (err != 0) return DosErrorFromErrno(err);
  *id = static_cast<int>(pid);
  ForwardStopSignalsTo(*id);
  return dos::kOk;
}

ChildEnd PosixChildProcesses::Wait(int id) {
  // The child is waited for without taking its status first: until it is
  // reaped its number cannot stand for another process, so a signal passed
  // on in the meantime reaches no stranger.
  siginfo_t info {};
  int waited;
  do {
    // WNOWAIT leaves the ended child as a zombie, which keeps its number reserved until waitpid
    // below.
    waited = waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOWAIT);
  } while (waited < 0 && errno == EINTR);
  ForwardStopSignalsTo(0);
  int status = 0;
  pid_t got;
  do {
    // This call reaps the child and yields the status decoded below: "exit 3" gives kExited with
    // 3, a SIGTERM death kKilled with SIGTERM.
    got = waitpid(static_cast<pid_t>(id), &status, 0);
  } while (got < 0 && errno == EINTR);
  ChildEnd end;
  if (got < 0) {
    end.value = DosErrorFromErrno(errno);
  } else if (WIFSIGNALED(status)) {
    end.kind = ChildEnd::Kind::kKilled;
    end.value = WTERMSIG(status);
  } else {
    end.kind = ChildEnd::Kind::kExited;
    end.value = WEXITSTATUS(status);
  }
  return end;
}

void PosixChildProcesses::IgnoreInterrupts() {
  // A second call would save SIG_IGN over the original SIGQUIT action, and the restore would then
  // leave the signal ignored.
  if (interrupts_ignored_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
  interrupts_ignored_ = true;
}

void PosixChildProcesses::RestoreInterrupts() {
  if (!interrupts_ignored_) return;
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  interrupts_ignored_ = false;
}

}  // namespace felm

/*
 * Ends a crashed run with a report: the handler picks a run-time error code from the signal, turns
 * the interrupted instruction into a program offset, writes to standard output and standard error,
 * and exits with that code.
 */
#include "errors/crash_signals.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <csignal>

#include "errors/code_address.h"
#include "errors/report_text.h"
#include "platform/screen_output.h"

namespace felm {
namespace {

constexpr int kDivisionByZero = 200;
constexpr int kGeneralProtectionFault = 216;

volatile sig_atomic_t reporting = 0;

alignas(16) char alternate_stack[64 * 1024];

const void* InstructionPointer(void* context) {
  const auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return reinterpret_cast<const void*>(machine->gregs[REG_RIP]);
#elif defined(__i386__)
  return reinterpret_cast<const void*>(machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(machine->pc);
#else
  (void)machine;
  // With a null pointer CodeOffset returns nothing, so the report gets no address on other
  // processors.
  return nullptr;
#endif
}

void OnCrash(int signal_number, siginfo_t*, void* context) {
  const int code = signal_number == SIGFPE ? kDivisionByZero : kGeneralProtectionFault;
  // A SIGBUS during a SIGSEGV report, for example, finds the flag set and goes straight to _exit.
  if (EnterReport()) {
    WriteHeldScreenOutput();
    const std::optional<uint32_t> address = CodeOffset(InstructionPointer(context));
    DescriptorSink out(STDOUT_FILENO);
    WriteReport(code, address, out);
    DescriptorSink problems(STDERR_FILENO);
    WriteReportLine(code, address, problems);
  }
  // _exit runs no exit handlers or static destructors and flushes no stdio buffers, which the
  // crash may have left half changed.
  _exit(code);
}

}  // namespace

bool EnterReport() {
  if (reporting) return false;
  reporting = 1;
  return true;
}

void LeaveReport() { reporting = 0; }

void InstallCrashSignals() {
  stack_t stack = {};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action = {};
  action.sa_sigaction = &OnCrash;
  // A fault inside the handler itself takes the default action.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE}) sigaction(signal_number, &action, nullptr);
}

}  // namespace felm

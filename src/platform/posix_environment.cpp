/*
 * Answers questions about the running process and its host through getenv, /proc, getcwd, sysconf
 * and kill, keeping no state between calls.
 */
#include "platform/posix_environment.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace felm {

std::optional<std::string> PosixEnvironment::Get(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const char* value = std::getenv(upper.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string PosixEnvironment::ProgramPath() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    // readlink cuts a long target short without an error, so a result that fills all 4096 bytes
    // may be incomplete: the buffer doubles to 8192 and the link is read again.
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string PosixEnvironment::CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
}

long long PosixEnvironment::FreeMemoryBytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  return static_cast<long long>(pages) * page_size;
}

}  // namespace felm

namespace felm {

long PosixEnvironment::ProcessId() { return static_cast<long>(getpid()); }

bool PosixEnvironment::ProcessEnded(long id) {
  // kill takes 0 and negative ids as process groups, and an id too large for pid_t would narrow to
  // another process's; such ids answer false.
  if (id <= 0 || id != static_cast<pid_t>(id)) return false;
  return kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

}  // namespace felm

#ifndef FELM_PLATFORM_FAKE_ENVIRONMENT_H_
#define FELM_PLATFORM_FAKE_ENVIRONMENT_H_

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/environment.h"

namespace felm {

// An environment for tests: variables in a map (names upper-cased, as
// DOS keeps them), a chosen program path and current directory.
class FakeEnvironment : public Environment {
 public:
  void Set(const std::string& name, const std::string& value) { variables_[Upper(name)] = value; }
  void Unset(const std::string& name) { variables_.erase(Upper(name)); }
  void set_program_path(std::string path) { program_path_ = std::move(path); }
  void set_current_directory(std::string path) { current_directory_ = std::move(path); }
  void set_process_id(long id) { process_id_ = id; }
  long ProcessId() override { return process_id_; }
  // Processes that still run besides this one; every other id has ended.
  void set_running(std::set<long> ids) { running_ = std::move(ids); }
  bool ProcessEnded(long id) override { return id != process_id_ && running_.count(id) == 0; }

  std::optional<std::string> Get(const std::string& name) override {
    auto it = variables_.find(Upper(name));
    // A variable set to an empty string is still returned; only an absent one gives nullopt.
    if (it == variables_.end()) return std::nullopt;
    return it->second;
  }
  std::string ProgramPath() override { return program_path_; }
  std::string CurrentDirectory() override { return current_directory_; }

 private:
  static std::string Upper(std::string text) {
    for (char& c : text) {
      // Only ASCII letters change, whatever the locale.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  std::map<std::string, std::string> variables_;
  std::string program_path_;
  std::string current_directory_ = "/";
  long process_id_ = 4242;
  std::set<long> running_;
};

}  // namespace felm

#endif  // FELM_PLATFORM_FAKE_ENVIRONMENT_H_

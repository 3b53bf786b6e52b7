/*
 * Gives tests a host built from fakes over real files in a directory of their own. TestHost hands
 * out pointers to its own members through host(), and file access runs through the fault layer
 * before it reaches the disk. The helpers that take a relative path go straight to the real files,
 * so injected faults don't touch a test's own setup and checks.
 */
#include "testing/test_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace felm::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array. On failure path_ stays
  // empty, which the destructor takes as nothing to remove.
  char pattern[] = "/tmp/felm-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // Tests make files and directories read-only; give the owner access back
  // so that everything can be removed.
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Access is added before the iterator's next step, which is when it enters this directory.
    // Links are passed over because setting permissions follows them and would change a target
    // outside the tree.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

TestHost::TestHost() {
  environment_.set_current_directory(dir_.path());
  environment_.set_program_path(dir_.path() + "/bin/felm");
}

// The result points into this object, so it must not be used after the TestHost is gone.
Host TestHost::host() {
  Host host;
  host.files = &faults_;
  host.environment = &environment_;
  host.clock = &clock_;
  host.screen = &screen_;
  host.terminator = &terminator_;
  host.problems = &problems_;
  host.children = &children_;
  host.standard_error = &standard_error_;
  host.threads = kTestThreads;
  return host;
}

std::string TestHost::Path(const std::string& relative) const {
  if (relative.empty()) return dir_.path();
  return dir_.path() + "/" + relative;
}

void TestHost::WriteFile(const std::string& relative, const std::string& bytes) {
  fs::path path = Path(relative);
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string TestHost::ReadFile(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TestHost::Exists(const std::string& relative) const {
  std::error_code error;
  return fs::exists(Path(relative), error);
}

void TestHost::MakeDir(const std::string& relative) {
  std::error_code error;
  fs::create_directories(Path(relative), error);
  if (error) ADD_FAILURE() << "cannot make " << Path(relative) << ": " << error.message();
}

}  // namespace felm::testing

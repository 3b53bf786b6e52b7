// The DOS name resolver with fuzzed drive maps, current directories and
// names. Invariant: every result is an absolute, normalised host path that
// lies inside the drive the name lies on.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_host.h"
#include "platform/dos_path_resolver.h"

namespace {

using felm::fuzz::Require;

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// An independent normalisation: absolute, no "." or "..", no empty
// components, no trailing separator.
std::string Normalise(std::string_view path) {
  std::vector<std::string> kept;
  for (const std::string& part : Components(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool Inside(const std::string& path, const std::string& root) {
  std::string p = Normalise(path);
  if (root == "/") return true;
  return p.compare(0, root.size(), root) == 0 && (p.size() == root.size() || p[root.size()] == '/');
}

int DriveOf(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return -1;
  char c = name[0];
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  felm::DriveRoots drives;
  // Neither the environment nor the host's current directory can hold a
  // zero byte.
  auto text = [&in](size_t length) {
    std::string s = in.ConsumeRandomLengthString(length);
    return s.substr(0, s.find('\0'));
  };
  for (int drive : {2, 3, 4}) drives[drive] = text(24);
  std::string current = "/" + text(40);
  std::string name = in.ConsumeRemainingBytesAsString();

  std::string path;
  int code = felm::DosNameToHostPath(name, drives, current, &path);
  if (code != 0) return 0;
  Require(!path.empty() && path[0] == '/', "result is not absolute: " + path);
  Require(path.find('\0') == std::string::npos, "result holds a zero byte");
  std::vector<std::string> parts = Components(path);
  for (size_t i = 1; i + 1 < parts.size(); ++i)
    Require(!parts[i].empty() && parts[i] != "." && parts[i] != "..", "not normalised: " + path);
  Require(parts.back() != "." && parts.back() != "..", "not normalised: " + path);

  std::string_view cut = std::string_view(name).substr(0, name.find('\0'));
  std::string cwd = Normalise(current);
  int drive = DriveOf(cut);
  std::string floor = "/";
  if (drive >= 0) {
    const std::string& root = drives[drive];
    floor = Normalise(root[0] == '/' || root[0] == '\\' ? root : cwd + "/" + root);
  } else if (!cut.empty() && cut[0] != '/') {
    // The current drive: the longest mapped root that holds the current
    // directory.
    for (const std::string& root : drives) {
      if (root.empty()) continue;
      std::string r = Normalise(root[0] == '/' || root[0] == '\\' ? root : cwd + "/" + root);
      if (r.size() > floor.size() && Inside(cwd, r)) floor = r;
    }
  }
  Require(Inside(path, floor), "'" + path + "' lies outside its drive '" + floor + "'");
  return 0;
}

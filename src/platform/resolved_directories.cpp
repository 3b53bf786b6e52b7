/*
 * Maps keys to resolved host directories. Forgetting compares the stored paths, not the keys, so
 * several keys for one directory go together.
 */
#include "platform/resolved_directories.h"

namespace felm {
namespace {

// True when `path` is `top` or lies below it.
bool LiesAtOrBelow(std::string_view path, std::string_view top) {
  while (top.size() > 1 && top.back() == '/') top.remove_suffix(1);
  if (top == "/") return true;
  if (!path.starts_with(top)) return false;
  // The next character must be a slash: "/srv/bbsx" starts with "/srv/bbs", but its ninth
  // character is "x", so it stays.
  return path.size() == top.size() || path[top.size()] == '/';
}

}  // namespace

const std::string* ResolvedDirectories::Find(const std::string& key) const {
  auto it = directories_.find(key);
  return it == directories_.end() ? nullptr : &it->second;
}

void ResolvedDirectories::Remember(const std::string& key, std::string host_directory) {
  if (directories_.size() >= kMaxDirectories) directories_.clear();
  directories_.insert_or_assign(key, std::move(host_directory));
}

void ResolvedDirectories::ForgetAt(std::string_view host_path) {
  std::erase_if(directories_, [host_path](const auto& entry) {
    return LiesAtOrBelow(entry.second, host_path);
  });
}

}  // namespace felm

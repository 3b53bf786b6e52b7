#ifndef FELM_PLATFORM_REMOVE_TREE_H_
#define FELM_PLATFORM_REMOVE_TREE_H_

#include <string>

#include "platform/thread_budget.h"

namespace felm {

// Removes the host directory `path` and everything below it, working
// through directory descriptors so that a symbolic link met on the way is
// removed as a link and never followed (a link to /var/www inside an old
// web site must not take the web root with it). The files of a directory
// are unlinked by a few threads at once (the budget's helpers, none on a
// budget of one), since on
// a disk that discards freed blocks each unlink waits for the disk; the
// directories go after their contents. Returns 0 or the first errno, in
// the order of the names; what could be removed is removed.
int RemoveHostTree(const std::string& path, const ThreadBudget& threads = ThreadBudget());
// As RemoveHostTree, for the entry `name` of the directory open at
// `dir_fd` (AT_FDCWD: a path).
int RemoveTreeAt(int dir_fd, const std::string& name,
                 const ThreadBudget& threads = ThreadBudget());
// Removes everything in the directory open at `fd` (which stays open and
// is the caller's), through descriptors only. Returns 0 or the first errno.
int EmptyHostDirectory(int fd, const ThreadBudget& threads = ThreadBudget());

}  // namespace felm

#endif  // FELM_PLATFORM_REMOVE_TREE_H_

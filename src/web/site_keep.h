#ifndef FELM_WEB_SITE_KEEP_H_
#define FELM_WEB_SITE_KEEP_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"
#include "support/content_sum.h"

namespace felm {

// A file of the site as the site's manifest records it: its name in the
// site ("s/e/3.js"), size and modification time, which tell whether it is
// still the file the run wrote.
struct KeptFile {
  std::string path;
  int64_t size = 0;
  int64_t mtime_ns = 0;
};

// The files of a manifest, by path: a sorted array rather than a tree, since
// a board of many areas has hundreds of thousands of them. Put appends; Seal
// sorts, a path put twice keeping its last record.
class KeptFiles {
 public:
  void Put(KeptFile file) {
    files_.push_back(std::move(file));
    sealed_ = false;
  }
  // Returns false when a path was put more than once.
  bool Seal();
  // REQUIRES: sealed since the last Put.
  const KeptFile* Find(std::string_view path) const;
  bool empty() const { return files_.empty(); }
  size_t size() const { return files_.size(); }
  std::deque<KeptFile>::const_iterator begin() const { return files_.begin(); }
  std::deque<KeptFile>::const_iterator end() const { return files_.end(); }
  void clear() { files_.clear(); }
  // Drops the files whose paths `paths` (sorted) holds.
  void Drop(const std::vector<std::string_view>& paths);

 private:
  // A deque: it grows without a second copy of itself.
  std::deque<KeptFile> files_;
  bool sealed_ = true;
};

// What the site's manifest (kManifest) says: every file the site's pages
// wrote, and for each area the sum of what its files were made of and
// which files those are.
struct SiteManifest {
  struct Area {
    WideSum input;
    std::vector<KeptFile> files;
  };
  // The files outside the areas; those of an area may be here too (as a
  // manifest reads back) or only in its Area.
  KeptFiles files;
  std::map<uint32_t, Area> areas;

  // Hands the text over in pieces of some kilobytes, so that the manifest
  // of a large site is never held whole. REQUIRES: `files` sealed.
  void Emit(const std::function<void(std::string_view)>& sink) const;
  std::string Text() const;
  // False, leaving it empty, for a text that is not a whole manifest.
  bool Parse(std::string_view text);
};

// The sum of the program itself: its version and the bytes of its own
// image, so that a site made by another build never passes for this one's.
const WideSum& ProgramSum();

// How the site keeps the files a run would write unchanged: it reads the
// published site's manifest through a handle of the published directory,
// and the new tree takes over an old file (a hard link, or a copy where
// the host refuses the link) instead of writing it again when
//   - an area's input sum (everything its files are made of) is the one
//     the manifest records for it, or
//   - a file's bytes, compared as they come with those of the old file of
//     its name, are the same,
// and the old file is still a plain file of the run's user with the
// recorded size and modification time. A file once in the new tree is
// never written again: every file the run writes is created new, so a
// shared file is only ever read. The manifest is the new tree's last file.
// Files whose names begin with a dot (the marker, the manifest, the work
// directory) are the run's own and never taken over.
class SiteKeep {
 public:
  static constexpr std::string_view kManifest = ".felm-files";
  SiteKeep() = default;
  SiteKeep(const SiteKeep&) = delete;
  SiteKeep& operator=(const SiteKeep&) = delete;

  // Opens the published site `target` and reads its manifest. A site that
  // is missing, not marked as this program's (`marker`), or whose manifest
  // is missing or damaged, is one of which nothing is known: nothing is
  // taken over.
  void OpenOld(FileSystem* files, const std::string& target, std::string_view marker);
  // The new tree's top directory `directory`, with what is made through it
  // compared with the old site's files of the same names; so are the files
  // of the subdirectories made through it.
  // REQUIRES: `directory` outlives what is returned.
  std::unique_ptr<DirectoryHandle> Comparing(DirectoryHandle* directory);
  // The new tree's top directory for one lane's area files: what is made
  // through it is written as it comes, and its KeptFile appended to *made.
  std::unique_ptr<DirectoryHandle> Recording(DirectoryHandle* top, std::vector<KeptFile>* made);

  // Whether the old site records `area`, with its input sum into *sum.
  bool OldArea(uint32_t area, WideSum* sum);
  // Takes over the old files of `area` into `top`, appended to *made;
  // false, with none of them left in `top`, when any of them cannot be.
  bool ReuseArea(uint32_t area, DirectoryHandle* top, std::vector<KeptFile>* made);
  // The area's input sum and files for the new manifest; the old site's
  // record of the area is done with.
  void AddArea(uint32_t area, const WideSum& input, std::vector<KeptFile> files);
  // The new tree's file, as made or taken over.
  void AddFile(KeptFile file);
  // Opens the old file `name` of the old directory `path` ("" the top,
  // "s", "s/e") when the manifest records it and it is still as recorded
  // (a plain file of that size and time); *old receives the record.
  bool OpenOldFile(const std::string& path, const std::string& name,
                   std::unique_ptr<FileHandle>* file, KeptFile* old);
  // Takes that file over into `directory` (a link, else a copy); false
  // when neither can be made or the old file is no longer as recorded.
  bool TakeOverFile(const std::string& path, DirectoryHandle* directory, const std::string& name,
                    const KeptFile& old);
  // Writes the manifest of the new tree into `top`.
  int WriteManifest(DirectoryHandle* top);

  // What the run took over and wrote, for the tests and the figures.
  int64_t linked() const { return linked_; }
  int64_t copied() const { return copied_; }
  int64_t written() const { return written_; }
  void CountWritten() {
    std::lock_guard<std::mutex> hold(mutex_);
    ++written_;
  }

 private:
  // The old site's directory `path` ("" the top), opened once; nullptr
  // when it cannot be.
  DirectoryHandle* OldDirectory(const std::string& path);
  // Links, else copies, the old file whose record is `old`.
  bool TakeOver(DirectoryHandle* old_directory, DirectoryHandle* directory,
                const std::string& name, const KeptFile& old, KeptFile* now);

  std::mutex mutex_;  // everything below
  std::unique_ptr<DirectoryHandle> old_top_;
  std::unordered_map<std::string, std::unique_ptr<DirectoryHandle>> old_directories_;
  SiteManifest old_;
  SiteManifest new_;
  int64_t linked_ = 0;
  int64_t copied_ = 0;
  int64_t written_ = 0;
};

}  // namespace felm

#endif  // FELM_WEB_SITE_KEEP_H_

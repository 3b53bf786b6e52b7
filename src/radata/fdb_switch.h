#ifndef FELM_RADATA_FDB_SWITCH_H_
#define FELM_RADATA_FDB_SWITCH_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "errors/stops.h"
#include "platform/dos_file.h"
#include "platform/file_system.h"
#include "platform/io_status.h"
#include "support/content_sum.h"

// How the areas' new header, index and description files replace the old
// ones so that a run cut short at any point loses nothing.
//
// Areas switch in batches. Each area's new files are written under
// temporary names of its own beside the old ones (FDB<n>.$HD, .$ID, .$TX).
// When a batch is complete, one round of syncing makes every new file
// durable; a marker file naming each area of the batch with the size and
// content sum of each new file and of each of the area's files as read
// then replaces the previous marker and is made durable; then the new
// files are renamed over the old ones (description file, header file, index
// file of each area in turn). No old file is ever deleted first.
//
// The marker stays until the next batch's sync round has made these renames
// durable too, and after the last batch until a final sync round: so while
// a marker exists, each temporary file it lists that still exists has not
// been renamed yet, and the next run completes the switch from the marker
// alone. Temporary files that no marker lists belong to a batch that never
// reached its switch; the old files stand, and the next compaction deletes
// them.
namespace felm {

enum class FdbKind { kHeader, kIndex, kText };
constexpr std::array<FdbKind, 3> kSwitchOrder = {FdbKind::kText, FdbKind::kHeader, FdbKind::kIndex};
// "HDR", "IDX", "TXT": the kind's directory and extension.
const char* FdbKindName(FdbKind kind);

class FdbSpellings;

// The compaction's names under one file-base directory.
class FdbWorkFiles {
 public:
  // `file_base_directory` is "" or ends in a separator.
  explicit FdbWorkFiles(std::string file_base_directory);

  // "<base>HDR", "<base>IDX", "<base>TXT".
  std::string Directory(FdbKind kind) const;
  // The area's temporary file: HDR\FDB<n>.$HD, IDX\FDB<n>.$ID, TXT\FDB<n>.$TX.
  std::string Temporary(FdbKind kind, uint32_t area) const;
  // The area's own file: HDR\FDB<n>.HDR and so on, or the spelling the
  // disk has for it when spellings are given.
  std::string AreaFile(FdbKind kind, uint32_t area) const;
  // REQUIRES: `spellings` outlives this object; null for none.
  void UseSpellings(const FdbSpellings* spellings) { spellings_ = spellings; }
  // True with spellings: then AreaFile spells each name as the disk's
  // listing did, and the name is used as it stands (FileSystem's AsListed
  // calls), since the board renames no area file while the compaction
  // holds the file-base lock.
  bool spelled() const { return spellings_ != nullptr; }
  // HDR\COMPRESS.MRK, and the name a new marker is written under first.
  std::string Marker() const;
  std::string MarkerTemporary() const;
  // HDR\COMPRESS.LCK, the file of the file-base lock (file_base_lock.h).
  std::string Lock() const;
  // Whether a name listed in the directory of `kind` is one of the work
  // files above (temporary files and the new marker), ignoring case.
  static bool IsWorkFileName(FdbKind kind, const std::string& entry);

 private:
  std::string base_;
  const FdbSpellings* spellings_ = nullptr;
};

// One area's switch: which temporary files replace the area's files, and
// what the marker proves them by. The board writes without locks FELM can
// see (a DOS program over a file share), and a file base may be copied,
// restored or mounted again between a run that was cut short and the next:
// so the marker tells every file by its content (ContentSum), never by
// where it lies. `old_stamps` are only for the switch of the same run,
// which leaves an area alone whose files changed since they were read.
struct FdbSwitchPlan {
  uint32_t area = 0;
  std::array<bool, 3> switches{};           // by FdbKind
  std::array<ContentSum, 3> temporaries{};  // by FdbKind: the new files as written
  std::array<ContentSum, 3> old_files{};    // by FdbKind, all three: as read
  std::array<FileStamp, 3> old_stamps{};    // by FdbKind: not in the marker
  bool& of(FdbKind kind) { return switches[static_cast<size_t>(kind)]; }
  bool of(FdbKind kind) const { return switches[static_cast<size_t>(kind)]; }
  int64_t size_of(FdbKind kind) const { return temporaries[static_cast<size_t>(kind)].size; }
  ContentSum& temporary_of(FdbKind kind) { return temporaries[static_cast<size_t>(kind)]; }
  const ContentSum& temporary_of(FdbKind kind) const {
    return temporaries[static_cast<size_t>(kind)];
  }
  ContentSum& old_of(FdbKind kind) { return old_files[static_cast<size_t>(kind)]; }
  const ContentSum& old_of(FdbKind kind) const { return old_files[static_cast<size_t>(kind)]; }
  FileStamp& stamp_of(FdbKind kind) { return old_stamps[static_cast<size_t>(kind)]; }
  const FileStamp& stamp_of(FdbKind kind) const { return old_stamps[static_cast<size_t>(kind)]; }
};

// A marker as read back. A marker of an earlier FELM (kStamps) told files
// by their size, time, device and inode; its plans hold the sizes of the
// temporary files (hash 0) and the old files' stamps.
struct FdbMarker {
  enum class Format { kSums, kStamps };
  Format format = Format::kSums;
  std::vector<FdbSwitchPlan> batch;
};

// The marker's text for a batch, and the marker read back from one; false
// for a text that is not a whole marker (cut short, damaged, or not one).
// REQUIRES for MarkerText: every switched kind's and every old file's sum
// is known.
std::string MarkerText(const std::vector<FdbSwitchPlan>& batch);
bool ParseMarker(const std::string& text, FdbMarker* marker);

// The switches of one compaction run, batch after batch. Stops the program
// on any failed file operation.
class FdbBatchSwitch {
 public:
  FdbBatchSwitch(FileSystem* files, IoStatus* io, Stops* stops, const FdbWorkFiles* names);

  // REQUIRES: the planned temporary files are complete and closed, no other
  // temporary file of these areas exists, the areas' own files are held by
  // the caller until this returns, and the file-base lock is held.
  // An area whose own files are no longer as their stamps say is not
  // switched: its temporary files are deleted and a warning names it.
  void Switch(const std::vector<FdbSwitchPlan>& batch);
  // After the last batch: the renames made durable and the marker removed.
  void Finish();

 private:
  void Check(const std::string& name);

  FileSystem* files_;
  IoStatus* io_;
  Stops* stops_;
  const FdbWorkFiles* names_;
  // The marker that stands, held under the deny-all mode so that no other
  // run takes it for an interrupted switch.
  std::unique_ptr<DosFile> marker_;
};

// Completes a switch a run left unfinished. Every run that reads or writes
// the file base calls this first; with `lock` null it takes the file-base
// lock itself while there is a marker, and without it leaves everything as
// it is (with a warning) and returns false.
//
// Each file of an area that the switch replaces is proven by its content
// alone: pending, when its temporary file is there as written beside the
// area file as the compaction read it; or done, when the area file holds
// the new file's bytes (with what the board appended since, if anything).
// An area whose files are done and then pending, in the switch's order,
// its other files as read while anything is pending, is completed. An area
// no rename reached is left as it is, with a warning, when its files are
// as read (a temporary file is not as written) or when all its temporary
// files are gone (the sysop put it right by hand). Any other area is stuck:
// the program stops (FileBaseCheck) before anything is renamed, naming the
// area, the file that differs and what the sysop can do, and the marker
// stays, so that no run compacts or lists the area until it is put right.
// A marker cut short or damaged stops the program the same way; a marker
// of an earlier FELM, which told files by their stamps, too, unless it shows
// that no rename reached any of its areas (all are then left as they are).
// Stops the program on a failed file operation and on a marker or a file
// another program holds.
// REQUIRES: `lock`, when given, is held.
class FileBaseLock;
bool RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory,
                              const FileBaseLock* lock = nullptr);

// What RecoverInterruptedSwitch would find, for the configuration check:
// reads the marker and the files it names, changes nothing and takes no
// lock, and stops the program as the run would when an area cannot be
// proven or the marker is cut short or damaged.
void CheckInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                            const std::string& file_base_directory);

// Deletes the work files that no marker speaks for (after
// RecoverInterruptedSwitch). Stops the program when one is held by another
// run or cannot be listed or deleted. REQUIRES: the file-base lock is held,
// so that no other run's work files are deleted while it writes them.
void RemoveLeftoverWorkFiles(FileSystem& files, IoStatus& io, Stops& stops,
                             const FdbWorkFiles& names);

}  // namespace felm

#endif  // FELM_RADATA_FDB_SWITCH_H_

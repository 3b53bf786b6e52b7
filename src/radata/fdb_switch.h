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

// How the areas' new header, index and description files replace the old
// ones so that a run cut short at any point loses nothing.
//
// Areas switch in batches. Each area's new files are written under
// temporary names of its own beside the old ones (FDB<n>.$HD, .$ID, .$TX).
// When a batch is complete, one round of syncing makes every new file
// durable; a marker file naming each area of the batch, its files and their
// sizes then replaces the previous marker and is made durable; then the new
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

// One area's switch: which temporary files replace the area's files, their
// sizes as written and which files they are, and the stamps the area's own
// files had when the compaction opened them. The board writes without locks
// FELM can see (a DOS program over a file share), so an area whose files no
// longer have these stamps was changed by somebody else and must not be
// switched. A stamp that does not exist (an older marker, a host that cannot
// tell) is not compared.
struct FdbSwitchPlan {
  uint32_t area = 0;
  std::array<bool, 3> switches{};  // by FdbKind
  std::array<int64_t, 3> sizes{};  // by FdbKind
  std::array<FileStamp, 3> temporaries{};  // by FdbKind: device and inode
  std::array<FileStamp, 3> old_files{};    // by FdbKind, all three
  bool& of(FdbKind kind) { return switches[static_cast<size_t>(kind)]; }
  bool of(FdbKind kind) const { return switches[static_cast<size_t>(kind)]; }
  int64_t& size_of(FdbKind kind) { return sizes[static_cast<size_t>(kind)]; }
  int64_t size_of(FdbKind kind) const { return sizes[static_cast<size_t>(kind)]; }
  FileStamp& temporary_of(FdbKind kind) { return temporaries[static_cast<size_t>(kind)]; }
  const FileStamp& temporary_of(FdbKind kind) const {
    return temporaries[static_cast<size_t>(kind)];
  }
  FileStamp& old_of(FdbKind kind) { return old_files[static_cast<size_t>(kind)]; }
  const FileStamp& old_of(FdbKind kind) const { return old_files[static_cast<size_t>(kind)]; }
};

// The marker's text for a batch, and the batch read back from one; false
// for a marker that was not completely written.
std::string MarkerText(const std::vector<FdbSwitchPlan>& batch);
bool ParseMarker(const std::string& text, std::vector<FdbSwitchPlan>* batch);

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
// An area is completed only when each of its files is as the marker
// records it: a temporary file still there with its recorded size, beside
// an area file with the stamp it had when the compaction read it; or gone,
// with the area file now being that temporary file. Otherwise somebody
// changed the area since (the board, or a program that deleted work
// files): while none of its files was switched yet, the area is left as it
// is, with a warning; once its description file was switched but its
// header file can no longer follow, the program stops (FileBaseCheck) and
// leaves the marker for the sysop. Stops the program on a failed file
// operation and on a marker or temporary file that another program holds.
// REQUIRES: `lock`, when given, is held.
class FileBaseLock;
bool RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory,
                              const FileBaseLock* lock = nullptr);

// Deletes the work files that no marker speaks for (after
// RecoverInterruptedSwitch). Stops the program when one is held by another
// run or cannot be listed or deleted. REQUIRES: the file-base lock is held,
// so that no other run's work files are deleted while it writes them.
void RemoveLeftoverWorkFiles(FileSystem& files, IoStatus& io, Stops& stops,
                             const FdbWorkFiles& names);

}  // namespace felm

#endif  // FELM_RADATA_FDB_SWITCH_H_

#ifndef FELM_RADATA_FDB_SWITCH_H_
#define FELM_RADATA_FDB_SWITCH_H_

#include <array>
#include <cstdint>
#include <string>

#include "errors/stops.h"
#include "platform/file_system.h"
#include "platform/io_status.h"

// How an area's new header, index and description files replace the old
// ones so that a run cut short at any point loses nothing.
//
// The new files are written under temporary names beside the old ones and
// made durable. A marker file naming the area and the files that switch is
// then written and made durable, the new files are renamed over the old ones
// (description file, header file, index file), the directories are synced,
// and the marker is removed. No old file is ever deleted first. While the
// marker exists, each listed temporary file that still exists has not been
// renamed yet; so the next run completes the switch from the marker alone.
// Without a marker, temporary files are leftovers of work that never reached
// the switch, and the old files stand.
namespace felm {

enum class FdbKind { kHeader, kIndex, kText };
constexpr std::array<FdbKind, 3> kSwitchOrder = {FdbKind::kText, FdbKind::kHeader,
                                                 FdbKind::kIndex};

// The compaction's names under one file-base directory.
class FdbWorkFiles {
 public:
  // `file_base_directory` is "" or ends in a separator.
  explicit FdbWorkFiles(std::string file_base_directory);

  // "<base>HDR", "<base>IDX", "<base>TXT".
  std::string Directory(FdbKind kind) const;
  // HDR\COMPRESS.HDR, IDX\COMPRESS.IDX, TXT\COMPRESS.TXT.
  std::string Temporary(FdbKind kind) const;
  // The area's own file: HDR\FDB<n>.HDR and so on.
  std::string AreaFile(FdbKind kind, uint32_t area) const;
  // HDR\COMPRESS.MRK.
  std::string Marker() const;

 private:
  std::string base_;
};

// One area's switch: which temporary files replace the area's files, and
// their sizes as written.
struct FdbSwitchPlan {
  uint32_t area = 0;
  std::array<bool, 3> switches{};    // by FdbKind
  std::array<int64_t, 3> sizes{};    // by FdbKind
  bool& of(FdbKind kind) { return switches[static_cast<size_t>(kind)]; }
  bool of(FdbKind kind) const { return switches[static_cast<size_t>(kind)]; }
};

// The marker's text, and the plan read back from one; false for a marker
// that was not completely written (no switch had begun).
std::string MarkerText(const FdbSwitchPlan& plan);
bool ParseMarker(const std::string& text, FdbSwitchPlan* plan);

// REQUIRES: the planned temporary files are complete and synced, and no other
// temporary file exists. Stops the program on any failed file operation.
void SwitchArea(FileSystem& files, IoStatus& io, Stops& stops, const FdbWorkFiles& names,
                const FdbSwitchPlan& plan);

// Completes a switch a run left unfinished and removes leftover temporary
// files. Every run that reads or writes the file base calls this first.
// Stops the program on a failed file operation, on a marker or temporary
// file that another program holds, and on a temporary file that is not as
// the marker records it.
void RecoverInterruptedSwitch(FileSystem& files, IoStatus& io, Stops& stops,
                              const std::string& file_base_directory);

// Deletes the temporary files that exist. Stops the program when one is held
// by another run or cannot be tested or deleted.
void RemoveLeftoverTemporaries(FileSystem& files, IoStatus& io, Stops& stops,
                               const FdbWorkFiles& names);

}  // namespace felm

#endif  // FELM_RADATA_FDB_SWITCH_H_

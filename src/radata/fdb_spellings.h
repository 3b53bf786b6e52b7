#ifndef FELM_RADATA_FDB_SPELLINGS_H_
#define FELM_RADATA_FDB_SPELLINGS_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/file_system.h"
#include "radata/fdb_switch.h"

namespace felm {

// How the disk spells the areas' header, index and description files. A
// file base that came over from a DOS machine often holds FDB1.HDR as
// fdb1.hdr or Fdb1.Hdr; DOS sees one name for all of them. The compaction
// opens and replaces every area file under the spelling it has, and leaves
// alone an area one of whose files exists under two spellings, since either
// could be the one the board's other programs use.
//
// One listing per directory serves the whole run, so that no area's file
// needs a look at its directory of its own. Only spellings other than the
// one the program writes (FDB<n>.HDR) are kept, so an upper-case board
// costs no memory.
class FdbSpellings {
 public:
  // Lists the directories of `names`. Returns 0 or the DOS code of the
  // listing that failed (with its directory in *failed).
  int Read(FileSystem& files, const FdbWorkFiles& names, std::string* failed);

  // The area file's name as the disk spells it, in the directory's form of
  // `names` (e.g. "C:\RA\FDB\HDR\fdb1.hdr"); null when it is spelt as the
  // program writes it or is missing.
  const std::string* Spelled(FdbKind kind, uint32_t area) const;

  // Two spellings of one of the area's files, both as whole names.
  struct Doubled {
    std::string first, second;
  };
  // Null when every file of the area has at most one spelling.
  const Doubled* DoubledFile(uint32_t area) const;

  // The area number of a directory entry that is the area file of `kind`
  // in any case (FDB<n>.HDR, n without leading zeros); 0 for any other name.
  static uint32_t AreaOfEntry(FdbKind kind, const std::string& entry);

 private:
  std::array<std::unordered_map<uint32_t, std::string>, 3> spelled_;  // by FdbKind
  std::map<uint32_t, Doubled> doubled_;
};

}  // namespace felm

#endif  // FELM_RADATA_FDB_SPELLINGS_H_

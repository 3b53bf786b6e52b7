#ifndef FELM_BOARDGEN_BOARD_PARAMS_H_
#define FELM_BOARDGEN_BOARD_PARAMS_H_

#include <cstdint>

#include "boardgen/dos_drive.h"
#include "platform/clock.h"

namespace felm {

// What a generated board looks like. Shares are fractions from 0 to 1.
struct BoardParams {
  uint32_t seed = 1;
  int areas = 10;
  int entries_per_area = 20;
  // When above entries_per_area, each area holds between the two.
  int max_entries_per_area = 0;
  int min_description = 40;  // bytes
  int max_description = 400;
  double new_share = 0.1;       // files dated within the last new_days days
  double comment_share = 0.05;  // comment entries (no file name)
  double offline_share = 0.02;
  double unlisted_share = 0.02;
  double multi_line_share = 0.2;  // file descriptions holding CR LF line breaks
  int groups = 5;                 // area groups are 1..groups
  // Entries marked deleted, which a compaction removes, and entries marked
  // deleted and locked, which it keeps.
  double deleted_share = 0.05;
  double locked_share = 0.01;
  // Unpacked boards: filler bytes in front of every description, and this
  // share of the descriptions moved behind the others in reverse order.
  // Packed: the description files as the compaction leaves them.
  bool packed = false;
  double out_of_order_share = 0.2;
  // The file base's directories and files in lower and mixed case, chosen
  // per name (MixFileBaseCase), as a board copied over from DOS has them.
  bool mixed_case = false;
  // Each area's directory made, holding a file of the entry's size for
  // every entry not deleted and not offline, every other name in lower case.
  bool area_files = false;
  // This area (1..areas; 0 for none) holds one file more after its other
  // entries, dated the board's day, as an upload adds it: the board made
  // without it and with it are the same but for that area's files.
  int upload_area = 0;
  int new_days = 7;               // NEW_DAYS of FELM.CFG, at least 1
  // The run's date, 1995 to 2043; the default is FakeClock's.
  LocalDateTime today{2024, 3, 15, 12, 30, 45, 0};
  int fdb_area = 0;                // FDB_AREA of FELM.CFG; 0 leaves it out
  bool compress_filebase = true;  // COMPRESS_FILEBASE of FELM.CFG
  // Without a letter the board's files hold host paths; with one they hold
  // DOS paths on that drive, whose root must hold the board.
  DosDrive dos_drive;

  // A board as a compaction leaves it: packed, nothing deleted, and no
  // compaction asked for.
  void MakePacked() {
    packed = true;
    deleted_share = 0;
    locked_share = 0;
    compress_filebase = false;
  }
};

}  // namespace felm

#endif  // FELM_BOARDGEN_BOARD_PARAMS_H_

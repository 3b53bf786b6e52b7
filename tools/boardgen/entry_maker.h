#ifndef FELM_BOARDGEN_ENTRY_MAKER_H_
#define FELM_BOARDGEN_ENTRY_MAKER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "boardgen/board_params.h"
#include "boardgen/board_random.h"
#include "boardgen/board_writer.h"

namespace felm {

// The file entries of one area of a generated board. They depend only on the
// parameters and the area number, so a test can make them again.
std::vector<EntrySpec> MakeAreaEntries(const BoardParams& params, uint32_t area);

// True when a file of this date counts as new on `params.today` with
// NEW_DAYS `params.new_days`.
bool IsNewFileDate(const BoardParams& params, int32_t file_date);

// A text of whole words, exactly `length` bytes long, from the word list.
// With `line_breaks`, some spaces are CR LF pairs; the text never ends in a
// space, CR or LF.
// The cut moves to the end of the word it falls in, up to `max_length`.
std::string MakeWordText(BoardRandom& random, size_t length, bool line_breaks,
                         size_t max_length = 0);

}  // namespace felm

#endif  // FELM_BOARDGEN_ENTRY_MAKER_H_

#ifndef FELM_CONFIG_SECTION_PARSER_H_
#define FELM_CONFIG_SECTION_PARSER_H_

#include <string>
#include <vector>

#include "config/area_groups.h"
#include "config/run_section.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace felm {

// A line of FELM.CFG that holds no keyword.
struct UnknownLine {
  int number = 0;  // physical line of the file, from 1
  std::string text;
};

// What the parser saw of the file, across sections: the lines read so far
// and the unknown lines of the last section.
struct ParseTrace {
  int lines_read = 0;
  std::vector<UnknownLine> unknown;
  // Lines of the last section that name a file and are longer than a line
  // of FELM.CFG may be (255 characters): they are not applied.
  std::vector<UnknownLine> cut_names;
  // The file began with a UTF-8 byte-order mark (an editor's), which was
  // skipped: it would make the first line unknown.
  bool byte_order_mark = false;
};

// Reads one section of FELM.CFG, up to and including the line "***" or to
// the end of the file, into the settings. Writes no message and never stops
// the run: unknown lines have no effect, malformed values are empty, off or
// 0. A comment never takes effect, not even as the file's last line. With
// `trace`, the unknown lines of this section (not blank, not a comment, not
// "***", matching no keyword) are handed back for the caller to report.
void ParseSection(TextFile& file, RunSection& section, Clock& clock, AreaGroupSource& groups,
                  ParseTrace* trace = nullptr);

// Applies one line to the settings; true when it matched a keyword.
bool ApplyConfigLine(std::string& buffer, RunSection& section, Clock& clock,
                     AreaGroupSource& groups);

}  // namespace felm

#endif  // FELM_CONFIG_SECTION_PARSER_H_

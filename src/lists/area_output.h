#ifndef FELM_LISTS_AREA_OUTPUT_H_
#define FELM_LISTS_AREA_OUTPUT_H_

#include <cstdint>
#include <string>

#include "config/run_section.h"
#include "lists/boxes.h"
#include "lists/description_lines.h"
#include "lists/entry_copy.h"
#include "lists/list_output.h"
#include "lists/new_entry_sink.h"
#include "support/text.h"

namespace felm {

// The area being written: where its entries go, the run's settings, the
// area's figures, and working texts kept from one entry to the next so
// that the entry writers take no memory per entry.
struct AreaOutput {
  ListOutput* allfiles = nullptr;
  ListOutput* newfiles = nullptr;  // null when no newfiles list is written
  NewEntrySink* feed = nullptr;     // null when no feed is written
  EntryCopy* site = nullptr;        // null when no web site is written
  const RunSection* settings = nullptr;
  uint32_t area = 0;
  std::string area_name;

  ListTotals listed;  // entries of the allfiles list
  ListTotals fresh;   // entries also written to the newfiles list

  DescriptionLines description;
  std::string line;
  std::string entry;    // a file entry's lines, each with its CR LF
  std::string pending;  // a comment's text not yet written

  // Starts a new area; the working texts keep their storage.
  void StartArea(uint32_t number, const std::string& name) {
    area = number;
    area_name = BeforeZero(name);
    listed = ListTotals{};
    fresh = ListTotals{};
  }
};

}  // namespace felm

#endif  // FELM_LISTS_AREA_OUTPUT_H_

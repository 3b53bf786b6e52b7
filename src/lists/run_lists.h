#ifndef FELM_LISTS_RUN_LISTS_H_
#define FELM_LISTS_RUN_LISTS_H_

#include "lists/boxes.h"
#include "lists/entry_copy.h"
#include "lists/list_output.h"
#include "lists/new_entry_sink.h"

namespace felm {

// The lists of one run and their run totals.
struct RunLists {
  ListOutput* allfiles = nullptr;
  ListOutput* newfiles = nullptr;  // null when the section wants no newfiles list
  ListTotals allfiles_totals;
  ListTotals newfiles_totals;
  NewEntrySink* feed = nullptr;  // takes every entry of the newfiles list
  EntryCopy* site = nullptr;     // takes every file entry of the allfiles list
  int site_threads = 0;          // the site's own threads, beside the pass's
};

}  // namespace felm

#endif  // FELM_LISTS_RUN_LISTS_H_

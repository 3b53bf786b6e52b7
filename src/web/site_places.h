#ifndef FELM_WEB_SITE_PLACES_H_
#define FELM_WEB_SITE_PLACES_H_

#include <string>

#include "config/run_section.h"
#include "lists/list_context.h"

// Where a web site may lie. A run replaces the site's directory whole and
// removes the old one, so that directory may hold nothing of the board's
// and nothing else the run reads or writes; and no list or web copy may lie
// inside a site, where the next switch would take it away. Directories are
// compared as the disk resolves them (links followed, a directory not made
// yet by its nearest existing parent) and ignoring case, as DOS names are.
namespace felm {

// Why the section's web site may not be written in its directory, "" when
// it may. Its directory may not be, hold or lie inside the board
// directory, the file base's directories, the directory of any area of
// FILES.RA, the activity log's directory or an earlier section's site; nor
// may it be or hold FELM.CFG's directory or the directory of a list or web
// copy of this section or an earlier one. Reads FILES.RA.
// REQUIRES: section.html_site is not empty.
std::string SitePlaceProblem(ListRunContext& context, const RunSection& section);

// Why `name`, a list or web copy of the section, may not be written: it
// lies inside the section's web site or an earlier section's ("" when it
// does not).
std::string InsideSiteProblem(ListRunContext& context, const RunSection& section,
                              const std::string& name);

// Why no list or web copy of the section may be written under `name`:
// RefusedListName's reasons, then InsideSiteProblem's ("" when it may).
std::string RefusedOutputName(ListRunContext& context, const RunSection& section,
                              const std::string& name);

// Notes what the section writes (its lists, web copies and site) for the
// sections after it.
void NoteSectionOutputs(ListRunContext& context, const RunSection& section, int section_number);

}  // namespace felm

#endif  // FELM_WEB_SITE_PLACES_H_

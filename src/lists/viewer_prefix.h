#ifndef FELM_LISTS_VIEWER_PREFIX_H_
#define FELM_LISTS_VIEWER_PREFIX_H_

#include <string>
#include <string_view>

#include "config/list_kind.h"
#include "config/run_section.h"
#include "lists/list_file.h"

namespace felm {

// The site strings and the kind byte that follow the viewer: six
// length-prefixed strings (BBS name, sysop name, phone number, the three
// advertisement lines; each cut to 255 characters) and the kind.
std::string ViewerSiteBlock(const RunSection& section, ListKind kind);

// The bytes of `stub` that are its program image, as its own executable
// header gives the image length (ImageEnd); a header that claims more
// than there is gives the whole stub.
std::string_view ViewerImage(std::string_view stub);

// Whether a list of this name gets the executable form: its upper-cased
// name contains ".EXE".
bool IsExecutableListName(std::string_view name);

// Writes the prefix of the executable form, the viewer image then the site
// block, into `allfiles` and, when not null, `newfiles`, before anything
// else is written into them. Either may be null.
void WriteViewerPrefix(std::string_view stub, const RunSection& section, ListFile* allfiles,
                       ListFile* newfiles);

}  // namespace felm

#endif  // FELM_LISTS_VIEWER_PREFIX_H_

#ifndef FELM_VIEWER_STUB_VIEWER_STUB_H_
#define FELM_VIEWER_STUB_VIEWER_STUB_H_

#include <string_view>

namespace felm {

// The DOS list viewer, a complete DOS executable whose header describes its
// image exactly. Built from the sources under viewer/ at build time and
// carried inside felm, so that one felm program file writes complete
// self-viewing lists.
std::string_view ViewerStub();

}  // namespace felm

#endif  // FELM_VIEWER_STUB_VIEWER_STUB_H_

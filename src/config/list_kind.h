#ifndef FELM_CONFIG_LIST_KIND_H_
#define FELM_CONFIG_LIST_KIND_H_

namespace felm {

// The two lists of a section. The value is the byte a self-viewing list
// carries to tell its viewer which list it holds.
enum class ListKind : char { kAllfiles = 1, kNewfiles = 2 };

}  // namespace felm

#endif  // FELM_CONFIG_LIST_KIND_H_

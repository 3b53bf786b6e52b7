#ifndef FELM_BOARDGEN_MIXED_CASE_H_
#define FELM_BOARDGEN_MIXED_CASE_H_

#include <cstdint>
#include <string>

namespace felm {

// Gives the file base under the host directory `file_base_dir` (the FDB
// directory itself, its HDR, IDX and TXT directories and every file in them)
// the spellings a board copied over from DOS comes with: each name, chosen
// by `seed`, stays upper case or becomes lower case ("fdb1.hdr"), capitalised
// ("Fdb1.Hdr") or mixed letter by letter ("fDb1.HdR"). Only names change,
// never bytes. Returns false when a rename fails.
bool MixFileBaseCase(const std::string& file_base_dir, uint32_t seed);

// `name` in one of the spellings above: 0 upper, 1 lower, 2 capitalised,
// 3 mixed letter by letter.
std::string Spell(const std::string& name, int style);

}  // namespace felm

#endif  // FELM_BOARDGEN_MIXED_CASE_H_

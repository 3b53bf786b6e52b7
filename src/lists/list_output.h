#ifndef FELM_LISTS_LIST_OUTPUT_H_
#define FELM_LISTS_LIST_OUTPUT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_copy.h"

namespace felm {

// Where the list writers put their lines. Every line goes out with CR LF.
// The writers never see whether a write failed: each list keeps track of
// its own failures (see ListFile).
class ListOutput {
 public:
  virtual ~ListOutput() = default;
  virtual void WriteLine(std::string_view text) = 0;
  // Where the area blocks begin and end, for a copy of the list in another
  // form (ListCopy); plain text has no use for them.
  virtual void AreasToCome(const std::vector<AreaTitle>& /*areas*/) {}
  virtual void AreaBlockStarts(uint32_t /*area*/, std::string_view /*area_name*/) {}
  virtual void AreaBlocksEnd() {}
};

// Collects the lines in memory, each with its CR LF, as a list file would
// hold them.
class StringListOutput : public ListOutput {
 public:
  void WriteLine(std::string_view text) override {
    text_.append(text);
    text_.append("\r\n");
  }
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace felm

#endif  // FELM_LISTS_LIST_OUTPUT_H_

#ifndef FELM_LISTS_LIST_OUTPUT_H_
#define FELM_LISTS_LIST_OUTPUT_H_

#include <algorithm>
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
  // Whole lines at once, each already ended with CR LF (an entry formatted
  // in one piece).
  virtual void WriteLines(std::string_view lines) {
    while (!lines.empty()) {
      size_t end = lines.find("\r\n");
      if (end == std::string_view::npos) end = lines.size();
      WriteLine(lines.substr(0, end));
      lines.remove_prefix(std::min(lines.size(), end + 2));
    }
  }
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
  void WriteLines(std::string_view lines) override { text_.append(lines); }
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace felm

#endif  // FELM_LISTS_LIST_OUTPUT_H_

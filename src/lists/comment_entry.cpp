#include "lists/comment_entry.h"

#include "lists/description_lines.h"

namespace felm {

namespace {

constexpr size_t kLineWidth = 79;

// Moves the words of `pending` (up to its last space), or its first 79
// characters when it holds no space, into one tidied line.
void BreakCommentLine(ListOutput& allfiles, std::string& pending, std::string& line) {
  size_t last_space = pending.rfind(' ');
  size_t taken = last_space == std::string::npos ? kLineWidth : last_space + 1;
  line.clear();
  AppendTidied(line, std::string_view(pending).substr(0, taken));
  pending.erase(0, taken);
  allfiles.WriteLine(line);
}

}  // namespace

void WriteCommentEntry(ListOutput& allfiles, std::string_view used, std::string& pending,
                       std::string& line) {
  pending.clear();
  for (char c : used) {
    pending.push_back(c);
    if (pending.size() > kLineWidth) BreakCommentLine(allfiles, pending, line);
  }
  // A break always leaves fewer than 80 characters, so the rest fits a line.
  allfiles.WriteLine(pending);
}

}  // namespace felm

/*
 * Puts the viewer program and the board's details in front of a list, so that the list file is
 * itself a program. WriteViewerPrefix cuts the stub to its image, then adds a block that differs
 * between the two lists only in its last byte.
 */
#include "lists/viewer_prefix.h"

#include <algorithm>

#include "mz_header.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr size_t kMaxString = 255;

void AppendString(std::string* block, std::string_view text) {
  // The length has to fit the single byte written next: 300 characters become 255.
  text = text.substr(0, kMaxString);
  block->push_back(static_cast<char>(text.size()));
  block->append(text);
}

}  // namespace

std::string ViewerSiteBlock(const RunSection& section, ListKind kind) {
  std::string block;
  AppendString(&block, section.info_bbsname);
  AppendString(&block, section.info_sysopname);
  AppendString(&block, section.info_phonenumber);
  for (const std::string& line : section.info_adlines) AppendString(&block, line);
  block.push_back(static_cast<char>(kind));
  return block;
}

std::string_view ViewerImage(std::string_view stub) {
  int64_t image_end = MzImageLength(stub);
  // A negative length means the header gave none, as with a stub too short to hold one.
  if (image_end < 0) return stub;
  return stub.substr(0, static_cast<size_t>(std::min<int64_t>(image_end, stub.size())));
}

bool IsExecutableListName(std::string_view name) {
  return UpperCase(std::string(name)).find(".EXE") != std::string::npos;
}

void WriteViewerPrefix(std::string_view stub, const RunSection& section, ListFile* allfiles,
                       ListFile* newfiles) {
  std::string_view image = ViewerImage(stub);
  if (allfiles) allfiles->WriteBytes(image);
  if (newfiles) newfiles->WriteBytes(image);
  if (allfiles) allfiles->WriteBytes(ViewerSiteBlock(section, ListKind::kAllfiles));
  if (newfiles) newfiles->WriteBytes(ViewerSiteBlock(section, ListKind::kNewfiles));
}

}  // namespace felm

/*
 * Lays out the text of the check and hands it to the sink line by line. Item, Detail and a problem
 * inside a section go through Emit, which first puts out a heading still due, with a blank line
 * above it; Head and Result go straight to the sink.
 */
#include "driver/check_report.h"

#include "lists/viewer_prefix.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr size_t kValueColumn = 16;

const char* ResultText(int exit_code) {
  switch (exit_code) {
    case 0:
      return "a run would finish without a problem";
    case 1:
      return "a run would finish with warnings";
    default:
      return "a run would stop";
  }
}

}  // namespace

std::string CheckedListName(FileSystem& files, const std::string& name) {
  std::string text = files.HostPath(name);
  if (IsExecutableListName(name)) text += " (self-viewing program)";
  return text;
}

std::string CheckLabel(std::string_view label) {
  std::string text(label);
  text += ':';
  // "Board:" is padded to 16 characters; "Not carried over:" has 17 already and gets one space.
  if (text.size() < kValueColumn) text.append(kValueColumn - text.size(), ' ');
  else text += ' ';
  return text;
}

void CheckReport::Emit(std::string line) {
  if (heading_due_) {
    heading_due_ = false;
    sink_("");
    sink_(heading_);
  }
  sink_(line);
}

void CheckReport::BeginSection() {
  ++section_;
  heading_ = "Section " + NumberText(section_);
  heading_due_ = true;
}

void CheckReport::BeginClosing(std::string_view heading) {
  heading_ = std::string(heading);
  heading_due_ = true;
}

void CheckReport::Head(std::string_view label, std::string_view value) {
  sink_(CheckLabel(label) + std::string(value));
}

void CheckReport::Item(std::string_view label, std::string_view value) {
  Emit("  " + CheckLabel(label) + std::string(value));
}

void CheckReport::Detail(std::string_view text) {
  Emit("  " + std::string(kValueColumn, ' ') + std::string(text));
}

void CheckReport::Report(std::string_view line) {
  // An empty line is neither shown nor passed on.
  if (line.empty()) return;
  // Before the first section there is no heading to stand under, so the line is not indented.
  if (section_ == 0) sink_("! " + std::string(line));
  else Emit("  ! " + std::string(line));
  if (forward_ != nullptr) forward_->Report(line);
}

void CheckReport::Result(int exit_code) {
  sink_("");
  sink_(std::string("Exit code ") + NumberText(exit_code) + ": " + ResultText(exit_code) +
        "; nothing was written.");
}

}  // namespace felm

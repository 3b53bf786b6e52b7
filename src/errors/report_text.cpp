/*
 * Spells out a run-time error piece by piece into a ReportSink, so that the same wording can go to
 * a descriptor or be collected as lines. The long report and the single line share the helpers for
 * numbers and addresses, which work in small buffers on the stack.
 */
#include "errors/report_text.h"

#include <unistd.h>

#include <cerrno>

#include "errors/error_texts.h"
#include "support/dates.h"

namespace felm {
namespace {

void PutLine(ReportSink& sink, std::string_view text) {
  sink.Put(text);
  sink.EndLine();
}

// Division yields the last digit first, so the buffer is filled from its end: 203 stores 3, 0 and
// 2 and sends "203". The loop runs at least once, which gives "0" for zero.
void PutDecimal(ReportSink& sink, int value) {
  char digits[12];
  size_t count = 0;
  unsigned rest = static_cast<unsigned>(value);
  do {
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  sink.Put(std::string_view(digits + sizeof digits - count, count));
}

void PutAddress(ReportSink& sink, uint32_t address) {
  // The code offset as the segment:offset pair the report has always shown.
  char text[kAddressTextLength];
  // The casts keep 16 bits each: 0x0ABC0010 becomes 0x0ABC and 0x0010.
  FormatAddressText(static_cast<uint16_t>(address >> 16), static_cast<uint16_t>(address), text);
  sink.Put("bug at ");
  sink.Put(std::string_view(text, sizeof text));
}

void PutAddressLine(ReportSink& sink, uint32_t address) {
  PutAddress(sink, address);
  sink.EndLine();
}

}  // namespace

void DescriptorSink::Put(std::string_view text) {
  // write may take only part of the text, so the loop goes on with the rest; a call interrupted by
  // a signal is repeated.
  while (!text.empty()) {
    ssize_t written = write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<size_t>(written));
  }
}

void WriteReport(int exit_code, std::optional<uint32_t> address, ReportSink& sink) {
  if (exit_code < kFirstRunTimeErrorCode) return;
  const bool has_address = address.has_value() && *address != 0;
  const std::string_view meaning = ErrorText(static_cast<unsigned>(exit_code));
  // Ends a line the program may have left unfinished on the output.
  sink.EndLine();
  PutLine(sink, "This is cool! We've found an error. Uhh uhh uhhuhh...");
  PutLine(sink, "Seems that the programmer made a mistake somewhere... heh heh.");
  PutLine(sink, "The person running this program happened to get an");
  sink.Put("errornumber uh uh error ");
  PutDecimal(sink, exit_code);
  sink.Put(" and this means : ");
  PutLine(sink, meaning);
  PutLine(sink, "If it's really important, please notify the author of this!");
  if (has_address) PutAddressLine(sink, *address);
  PutLine(sink, meaning);
  if (has_address) PutLine(sink, "Please report this bug..");
}

void WriteReportLine(int exit_code, std::optional<uint32_t> address, ReportSink& sink) {
  if (exit_code < kFirstRunTimeErrorCode) return;
  sink.Put("felm: run-time error ");
  PutDecimal(sink, exit_code);
  sink.Put(": ");
  sink.Put(ErrorText(static_cast<unsigned>(exit_code)));
  if (address.has_value() && *address != 0) {
    sink.Put(" (");
    PutAddress(sink, *address);
    sink.Put(")");
  }
  sink.EndLine();
}

}  // namespace felm

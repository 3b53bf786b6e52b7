/*
 * Exercises the run-time error report at two levels. The long report and its one-line form are
 * compared as plain text inside the test process. The handlers are tried in death tests: a child
 * process fails in one particular way, and gtest matches its exit code and its standard error.
 * Most of these children call InstallForDeathTest first, which points standard output at standard
 * error, so that text sent to either one can be matched.
 */
#include "errors/exit_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "errors/code_address.h"
#include "errors/report_text.h"
#include "platform/console_screen.h"
#include "platform/out_of_memory.h"
#include "platform/plain_screen.h"
#include "support/dates.h"

namespace felm {
namespace {

using Lines = std::vector<std::string>;

// Codes below kFirstRunTimeErrorCode (100) give no lines, even with an address at hand; 99 is the
// last of them.
TEST(ExitReportLinesTest, NothingForTheProgramsOwnExitCodes) {
  for (int code : {0, 1, 2, 3, 9, 11, 99})
    EXPECT_TRUE(ExitReportLines(code, 0x1234).empty()) << code;
}

// The address is split into halves of 16 bits: 0x00012A4F has 0x0001 above and 0x2A4F below, shown
// as 0001:2A4F. The empty first line is the line end that opens the report.
TEST(ExitReportLinesTest, RunTimeErrorWithAddress) {
  const Lines expected = {
      "",
      "This is cool! We've found an error. Uhh uhh uhhuhh...",
      "Seems that the programmer made a mistake somewhere... heh heh.",
      "The person running this program happened to get an",
      "errornumber uh uh error 203 and this means : Heap overflow error",
      "If it's really important, please notify the author of this!",
      "bug at 0001:2A4F",
      "Heap overflow error",
      "Please report this bug..",
  };
  EXPECT_EQ(ExitReportLines(203, 0x00012A4F), expected);
}

TEST(ExitReportLinesTest, WithoutAddressTheAddressLinesAreLeftOut) {
  const Lines expected = {
      "",
      "This is cool! We've found an error. Uhh uhh uhhuhh...",
      "Seems that the programmer made a mistake somewhere... heh heh.",
      "The person running this program happened to get an",
      "errornumber uh uh error 201 and this means : Range check error",
      "If it's really important, please notify the author of this!",
      "Range check error",
  };
  EXPECT_EQ(ExitReportLines(201, std::nullopt), expected);
  // An address of 0 must give the same seven lines as no address at all, without "bug at" and
  // without the closing request.
  EXPECT_EQ(ExitReportLines(201, 0), expected);  // 0:0 is no address
}

// Six lines come before the address, so it has index 6 and the repeated meaning index 7. The size
// is asserted first because the indexing below would otherwise run past the end of a shorter
// report.
TEST(ExitReportLinesTest, AddressLineMatchesAddressText) {
  Lines lines = ExitReportLines(216, 0x0ABC0010);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], "bug at " + AddressText(0x0ABC, 0x0010));
  EXPECT_EQ(lines[7], "General Protection fault");
}

TEST(CodeOffsetTest, OnlyTheProgramsOwnCode) {
  auto here = reinterpret_cast<const void*>(&ExitReportLines);
  ASSERT_TRUE(CodeOffset(here).has_value());
  // The offset must not be 0, since the report treats 0 as having no address and would leave the
  // place out.
  EXPECT_GT(*CodeOffset(here), 0u);
  EXPECT_FALSE(CodeOffset(nullptr).has_value());
  // printf lives in the C library, not in the program.
  EXPECT_FALSE(CodeOffset(reinterpret_cast<const void*>(&std::printf)).has_value());
}

// Keeps the whole output in one string with its line ends, so that a missing or additional line
// end fails the comparison too.
class LineSink : public ReportSink {
 public:
  void Put(std::string_view text) override { text_.append(text); }
  void EndLine() override { text_ += '\n'; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// With address 0 the parentheses disappear along with the address. For 99 and 0 the expected text
// is empty: not even a line end may be written.
TEST(ExitReportLineTest, OneLineForTheStandardError) {
  struct Case {
    int code;
    std::optional<uint32_t> address;
    const char* line;
  };
  for (const Case& c : {Case{203, 0x00012A4F, "felm: run-time error 203: Heap overflow error (bug at "
                                              "0001:2A4F)\n"},
                        Case{201, std::nullopt, "felm: run-time error 201: Range check error\n"},
                        Case{216, 0, "felm: run-time error 216: General Protection fault\n"},
                        Case{99, 0x1234, ""}, Case{0, std::nullopt, ""}}) {
    LineSink sink;
    WriteReportLine(c.code, c.address, sink);
    EXPECT_EQ(sink.text(), c.line) << c.code;
  }
}

// The console of a death test: gtest matches what the child wrote to the
// standard error.
class StderrScreen : public QuietScreen {
 public:
  // The length is passed on because a string_view need not end in a null character.
  void Write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
};

// std::_Exit runs no exit handlers and need not flush the streams, so stderr is flushed before it.
class ExitingTerminator : public Terminator {
 public:
  [[noreturn]] void Exit(int exit_code) override {
    std::fflush(stderr);
    std::_Exit(exit_code);
  }
};

// InstallExitReport keeps the addresses of these two, so they live as long as the process and not
// just for one test.
StderrScreen screen;
ExitingTerminator terminator;

// The crash report goes to the standard output; the death test reads the
// standard error.
void InstallForDeathTest() {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  InstallExitReport(&screen, &terminator);
}

// The address differs from build to build, so the patterns fix only its shape: four hexadecimal
// digits, a colon and four more.
constexpr char kAddressLines[] = "bug at [0-9A-F]{4}:[0-9A-F]{4}\n";
// The report's line on the standard error, after the screen's lines.
constexpr char kAddressInLine[] = " \\(bug at [0-9A-F]{4}:[0-9A-F]{4}\\)\n$";

// Follows the whole path of a direct call: the long report through the screen, then the single
// line on the standard error, then the exit code from the terminator. The final "$" in the pattern
// allows nothing after that line.
TEST(ExitReportDeathTest, RunTimeErrorReportsThroughTheScreen) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        RunTimeError(201);
      },
      testing::ExitedWithCode(201),
      std::string("Uhh uhh uhhuhh.*error 201 and this means : Range check error\n.*") +
          kAddressLines + "Range check error\nPlease report this bug\\.\\.\n" +
          "felm: run-time error 201: Range check error" + kAddressInLine);
}

// The error starts in a support function given a month past 12, not in a direct call of
// RunTimeError, and must end in the same report with an address.
TEST(ExitReportDeathTest, MonthOutOfRangeIsTheRangeCheckReport) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        MonthNames(13);
      },
      testing::ExitedWithCode(201),
      std::string("error 201 and this means : Range check error\n.*") + kAddressLines);
}

TEST(ExitReportDeathTest, RunningOutOfMemoryIsAHeapOverflow) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        // The sanitizers' allocator does not call the handler itself.
        std::get_new_handler()();
      },
      testing::ExitedWithCode(203), "error 203 and this means : Heap overflow error\n");
}

// The library's std::bad_alloc never reaches std::abort, and a host service
// without memory reports like a failed allocation.
TEST(ExitReportDeathTest, EveryKindOfOutOfMemoryIsAHeapOverflow) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        try {
          throw std::bad_alloc();
        } catch (...) {
          // Terminating inside the catch block keeps the exception current, so the terminate
          // handler can rethrow it and recognise std::bad_alloc. With no current exception it
          // would report 216 instead of 203.
          std::terminate();
        }
      },
      testing::ExitedWithCode(203), "error 203 and this means : Heap overflow error\n");
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        OutOfMemory();
      },
      testing::ExitedWithCode(203), "error 203 and this means : Heap overflow error\n");
}

// Without InstallExitReport there is no screen and no terminator, so the report is written
// straight to the standard output and the process ends with _exit. The child redirects that output
// itself for gtest to see it.
TEST(ExitReportDeathTest, BeforeInstallationTheReportStillComes) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        RunTimeError(204);
      },
      testing::ExitedWithCode(204), "error 204 and this means : Invalid pointer operation\n");
}

// The address goes through a volatile variable, so the compiler can't treat it as a known constant
// and drop or change the store. The store is part of the test's own code, which is why an address
// is expected here.
TEST(ExitReportDeathTest, SegmentationFaultNamesThePlace) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        volatile uintptr_t bad_address = 16;
        *reinterpret_cast<volatile int*>(bad_address) = 1;
      },
      testing::ExitedWithCode(216),
      std::string("error 216 and this means : General Protection fault\n.*") + kAddressLines +
          "General Protection fault\nPlease report this bug\\.\\.\n" +
          "felm: run-time error 216: General Protection fault" + kAddressInLine);
}

// The screen text has no line end when the crash comes. The "^" demands that it is written before
// the report, and the pattern allows at most one line end between them.
TEST(ExitReportDeathTest, ACrashWritesOutWhatTheScreenHeldFirst) {
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        PlainScreen held(STDOUT_FILENO);
        held.Write("Reading area # 7 - Utilities");
        volatile uintptr_t bad_address = 16;
        *reinterpret_cast<volatile int*>(bad_address) = 1;
      },
      testing::ExitedWithCode(216), "^Reading area # 7 - Utilities\n?This is cool!");
}

// The meaning follows directly after the request to notify the author, which proves that no
// address line stands between. SIGBUS shares code 216 with a segmentation fault, while SIGFPE has
// 200.
TEST(ExitReportDeathTest, SignalsOutsideTheProgramsCodeHaveNoAddress) {
  // raise() stops the program inside the C library.
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        std::raise(SIGFPE);
      },
      testing::ExitedWithCode(200),
      "error 200 and this means : Division by zero\n"
      "If it's really important, please notify the author of this!\nDivision by zero\n"
      "felm: run-time error 200: Division by zero\n$");
  EXPECT_EXIT(
      {
        InstallForDeathTest();
        std::raise(SIGBUS);
      },
      testing::ExitedWithCode(216),
      "General Protection fault\nfelm: run-time error 216: General Protection fault\n$");
}

}  // namespace
}  // namespace felm

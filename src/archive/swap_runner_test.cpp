/*
 * Drives whole child runs through SwapRunner: the bytes of region_ go out to expanded memory,
 * extended memory or a swap file, the child runs, and the bytes come back. Callbacks given to
 * set_on_run play the child, so what exists only during a run, such as the target or the swap
 * file, is looked at there, and damage they do to region_ must be undone by the time RunChild
 * returns. Runner(false) leaves the swap file as the one target, while Runner() adds the simulated
 * drivers. Faults, free space and driver switches sit in fixture objects that runners share, so
 * they must be set before the call they are to steer.
 */
#include "archive/swap_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <numeric>

#include "platform/dos_errors.h"
#include "platform/simulated_memory_drivers.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using testing::ProgramExit;

// Each message is wiped by a carriage return, as many blanks as it has characters, and another
// return: 15 for "Swapping out..." and 14 for "Swapping in...".
const std::string kOutMessages = "Swapping out...\r" + std::string(15, ' ') + "\r";
const std::string kInMessages = "\r\nSwapping in...\r" + std::string(14, ' ') + "\r";

class SwapRunnerTest : public ::testing::Test {
 protected:
  SwapRunnerTest() : region_(40000) {
    // Byte i holds i modulo 256, so the last one, at 39,999, holds 63. Lost or cleared bytes show
    // up against original_; blocks exchanged at a distance of a multiple of 256 would not.
    std::iota(region_.begin(), region_.end(), 0);
    original_ = region_;
    services_.files = &t_.files();
    services_.io = &io_;
    services_.environment = &t_.environment();
    services_.children = &t_.children();
    services_.messages = &t_.standard_error();
    services_.stops = &stops_;
  }

  // A runner with the simulated drivers, or with none (the host).
  std::unique_ptr<SwapRunner> Runner(bool simulated = true) {
    // Works on a copy, so the drivers added for one runner do not stay in services_ for a later
    // Runner(false) in the same test.
    SwapRunner::Services services = services_;
    if (simulated) {
      services.ems = &ems_;
      services.xms = &xms_;
      services.drives = &drives_;
    }
    return std::make_unique<SwapRunner>(services, region_);
  }

  // Carries the same job in two forms: a DOS command line for the interpreter, and a program with
  // separate arguments for a host without COMSPEC. The direct form has no redirection, as no shell
  // would be there to read it.
  ChildRequest Archiver() {
    ChildRequest request;
    request.command = "C:\\BIN\\ARJ.EXE  a ALLFILES.ARJ ALLFILES.TXT >nul:";
    request.direct.program = "/usr/bin/arj";
    request.direct.arguments = {"a", "/lists/ALLFILES.ARJ", "ALLFILES.TXT"};
    return request;
  }

  // The order of declaration matters: log_ and stops_ take addresses from t_, io_ and log_ while
  // they are constructed, so those must come first.
  testing::TestHost t_;
  IoStatus io_;
  ActivityLog log_{&t_.files(), &io_, &t_.clock()};
  Stops stops_{&t_.screen(), &t_.terminator(), &log_};
  std::vector<uint8_t> region_;
  std::vector<uint8_t> original_;
  SwapRunner::Services services_;
  SimulatedExpandedMemory ems_;
  SimulatedExtendedMemory xms_;
  SimulatedDrives drives_;
};

TEST_F(SwapRunnerTest, HostSwapsToAPrivateFileThatIsGoneAfterwards) {
  auto runner = Runner(false);
  bool existed = false;
  mode_t mode = 0;
  t_.children().set_on_run([&](const ChildCommand&) {
    struct stat st;
    existed = stat(t_.Path("FELM.SWP").c_str(), &st) == 0;
    mode = st.st_mode & 0777;
    // The child may scribble over our memory; it must come back.
    std::fill(region_.begin(), region_.end(), 0);
  });
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_TRUE(existed);
  EXPECT_EQ(mode, 0600u);
  EXPECT_FALSE(t_.Exists("FELM.SWP"));
  EXPECT_EQ(region_, original_);
  EXPECT_EQ(t_.standard_error().text(), kOutMessages + kInMessages);
  // The target is given up with the run, which leaves the runner free to choose again next time.
  EXPECT_EQ(runner->target(), SwapRunner::Target::kNone);
}

TEST_F(SwapRunnerTest, InterruptsBelongToTheChildWhileItRuns) {
  auto runner = Runner(false);
  runner->RunChild(Archiver(), nullptr, "FELM.SWP");
  ASSERT_EQ(t_.children().started().size(), 1u);
  // The recorded start keeps the state as it was when the child began; the line after it asks for
  // the state now, which must be back to normal.
  EXPECT_TRUE(t_.children().started()[0].interrupts_ignored);
  EXPECT_FALSE(t_.children().interrupts_ignored());
}

TEST_F(SwapRunnerTest, ExpandedMemoryFirstThenQuietForGood) {
  auto runner = Runner();
  t_.children().set_on_run([&](const ChildCommand&) {
    EXPECT_EQ(runner->target(), SwapRunner::Target::kExpanded);
    std::fill(region_.begin(), region_.end(), 0xEE);
  });
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_EQ(ems_.allocated_pages, 3u);  // 40,000 bytes in 16 KB pages
  EXPECT_EQ(ems_.frees, 1);
  EXPECT_EQ(region_, original_);
  // A later run that has to use the file stays quiet too.
  ems_.present = false;
  xms_.present = false;
  // The callback has to go before the second run, because it expects the expanded memory target,
  // which is now absent.
  t_.children().set_on_run(nullptr);
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_EQ(t_.standard_error().text(), "");
  EXPECT_FALSE(runner->messages_on());
}

TEST_F(SwapRunnerTest, ExtendedMemoryWhenNoExpandedMemory) {
  ems_.present = false;
  region_.push_back(1);  // an odd length moves one byte more
  // The reference copy is taken again after the growth, or the comparison would fail on length
  // alone. Both steps come before the runner is made, since push_back may move the bytes it is
  // given.
  original_ = region_;
  auto runner = Runner();
  t_.children().set_on_run([&](const ChildCommand&) {
    EXPECT_EQ(runner->target(), SwapRunner::Target::kExtended);
    EXPECT_FALSE(t_.Exists("FELM.SWP"));
    std::fill(region_.begin(), region_.end(), 0);
  });
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_EQ(xms_.allocated_kb, 40u);  // (40,001 + 1,023) / 1,024
  // One move out and one back. The 40,001 bytes are rounded up to the even 40,002, which still
  // fits the 40 KB block of 40,960 bytes.
  EXPECT_EQ(xms_.move_lengths, (std::vector<uint32_t>{40002, 40002}));
  EXPECT_EQ(region_, original_);
  EXPECT_EQ(t_.standard_error().text(), "");
}

TEST_F(SwapRunnerTest, TargetChoice) {
  struct Case {
    const char* name;
    bool ems;
    bool xms;
    bool ems_before_xms;
    uint32_t xms_free_kb;
    bool use_ems;
    SwapRunner::Target expected;
  };
  // The region needs 40 KB of extended memory, so 1,024 KB free is plenty and 10 KB is too little.
  // A preferred target that does not fit gives way to the other kind of memory, and the file comes
  // last.
  const Case cases[] = {
      {"both, expanded first", true, true, true, 1024, true, SwapRunner::Target::kExpanded},
      {"extended preferred when large enough", true, true, false, 1024, true,
       SwapRunner::Target::kExtended},
      {"extended too small: expanded after all", true, true, false, 10, true,
       SwapRunner::Target::kExpanded},
      {"expanded switched off", true, true, true, 1024, false, SwapRunner::Target::kExtended},
      {"extended too small and no expanded", false, true, true, 10, true,
       SwapRunner::Target::kFile},
      {"none", false, false, true, 0, true, SwapRunner::Target::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ems_.present = c.ems;
    xms_.present = c.xms;
    xms_.largest_free_kb = c.xms_free_kb;
    // Settings and the target in use belong to a runner, so each case gets a new one, with its
    // settings changed before PrepareSwap makes the choice.
    auto runner = Runner();
    runner->settings().ems_before_xms = c.ems_before_xms;
    runner->settings().use_ems = c.use_ems;
    ASSERT_TRUE(runner->PrepareSwap("FELM.SWP"));
    EXPECT_EQ(runner->target(), c.expected);
    EXPECT_FALSE(runner->PrepareSwap("FELM.SWP")) << "a target is already in use";
    // The cases share the simulated drivers and the swap file name, so each gives its target back
    // before the next one begins.
    runner->ReleaseSwap();
  }
}

TEST_F(SwapRunnerTest, NoSwapTargetRunsNothing) {
  struct Case {
    const char* name;
    const char* swap_name;
    int64_t free_bytes;
    DriveParameters current_drive;
  };
  DriveParameters hard_disk{0xF8, 'C', 2, 200, 60000};
  DriveParameters diskette{0xF9, 'C', 2, 9, 2847};
  // Each case spoils one condition and leaves the others good. The diskette, for example, has
  // 1,048,576 bytes free, so it is refused for the kind of drive and not for space.
  const Case cases[] = {
      {"free space equal to the swap size", "FELM.SWP", 40000, hard_disk},
      {"invalid drive", "FELM.SWP", -1, hard_disk},
      {"diskette", "FELM.SWP", 1 << 20, diskette},
      {"no name", "", 1 << 20, hard_disk},
      {"unknown drive letter", "1:FELM.SWP", 1 << 20, hard_disk},
  };
  // With either kind of memory present the runner would not need a file, and none of these cases
  // would be reached.
  ems_.present = false;
  xms_.present = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.drives['C'] = c.current_drive;
    t_.files().SetFreeBytes(c.free_bytes);
    auto runner = Runner();
    EXPECT_EQ(runner->RunChild(Archiver(), nullptr, c.swap_name), kRunNoSwapTarget);
  }
  EXPECT_TRUE(t_.children().started().empty());
  // Not even "Swapping out..." appears: the refusal comes before the first message.
  EXPECT_EQ(t_.standard_error().text(), "");
}

// Under cron the current directory is often not writable: the swap file
// then goes to TMPDIR (else /tmp) under a name of this run's own, private,
// and removed after the child; nothing another user left there is touched.
TEST_F(SwapRunnerTest, SwapFileInTheTemporaryDirectoryWhenTheCurrentOneIsNotWritable) {
  t_.MakeDir("tmp");
  t_.SetEnv("TMPDIR", t_.Path("tmp"));
  t_.WriteFile("tmp/FELM.SWP", "another run's");
  const std::string own = "tmp/FELM-" + std::to_string(t_.environment().ProcessId()) + ".SWP";
  // Refusing the open of this one name stands in for a directory without write permission, and
  // leaves the name in the temporary directory usable.
  t_.files().FailOperation(1, dos::kAccessDenied, {FsOperation::kOpen, std::string("FELM.SWP")});
  mode_t mode = 0;
  bool existed = false;
  t_.children().set_on_run([&](const ChildCommand&) {
    struct stat st;
    existed = stat(t_.Path(own).c_str(), &st) == 0;
    mode = st.st_mode & 0777;
  });
  auto runner = Runner(false);
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_TRUE(existed);
  EXPECT_EQ(mode, 0600u);
  EXPECT_FALSE(t_.Exists(own));
  EXPECT_FALSE(t_.Exists("FELM.SWP"));
  EXPECT_EQ(t_.ReadFile("tmp/FELM.SWP"), "another run's");
  EXPECT_EQ(region_, original_);

  // The free space that counts is that of the temporary directory.
  t_.files().ClearFaults();
  t_.files().FailOperation(1, dos::kAccessDenied, {FsOperation::kOpen, std::string("FELM.SWP")});
  // The result expected below also means that /tmp does not step in for a TMPDIR that is set but
  // names no directory.
  t_.SetEnv("TMPDIR", t_.Path("no such directory"));
  EXPECT_EQ(Runner(false)->RunChild(Archiver(), nullptr, "FELM.SWP"), kRunNoSwapTarget);
  // A name with a directory is meant there and nowhere else.
  t_.files().ClearFaults();
  // TMPDIR is usable again, so the refusal below comes from the drive in the name and not from the
  // temporary directory.
  t_.SetEnv("TMPDIR", t_.Path("tmp"));
  t_.files().FailOperation(1, dos::kAccessDenied, {FsOperation::kOpen, std::string("FELM.SWP")});
  EXPECT_EQ(Runner(false)->RunChild(Archiver(), nullptr, "C:FELM.SWP"), kRunNoSwapTarget);
}

// The other side of the limit in NoSwapTargetRunsNothing: free space must exceed the swap size, so
// 40,000 bytes are refused and 40,001 are enough.
TEST_F(SwapRunnerTest, FreeSpaceOneByteMoreIsEnough) {
  t_.files().SetFreeBytes(40001);
  EXPECT_EQ(Runner(false)->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
}

TEST_F(SwapRunnerTest, SwapFileOnAnotherDriveIsJudgedByThatDrive) {
  ems_.present = false;
  xms_.present = false;
  // Drive C has the values that pass as a hard disk elsewhere in these tests, so judging the file
  // by the current drive would not give the diskette refusal.
  drives_.drives['C'] = DriveParameters{0xF8, 'C', 2, 200, 60000};
  drives_.drives['A'] = DriveParameters{0xF0, 'A', 2, 9, 2848};
  t_.files().SetFreeBytes(1 << 20);
  EXPECT_EQ(Runner()->RunChild(Archiver(), nullptr, "A:FELM.SWP"), kRunNoSwapTarget);
  auto runner = Runner();
  runner->settings().allow_diskette_swap = true;
  // Drive A is not mapped on this host, so the file still cannot be made.
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "A:FELM.SWP"), kRunNoSwapTarget);
}

TEST_F(SwapRunnerTest, SwapOutFailureRunsNothing) {
  t_.files().FailOperation(1, dos::kDiskWriteError,
                           {FsOperation::kWrite, std::string("FELM.SWP")});
  auto runner = Runner(false);
  // This code differs from kRunNoSwapTarget because a target was found and only the copying
  // failed. The half-made file must still be removed.
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), kRunSwapOutFailed);
  EXPECT_TRUE(t_.children().started().empty());
  // The wipe expected here is 14 blanks, against 15 in kOutMessages, so that constant cannot be
  // used.
  EXPECT_EQ(t_.standard_error().text(), "Swapping out...\r" + std::string(14, ' ') + "\r");
  EXPECT_FALSE(t_.Exists("FELM.SWP"));
}

TEST_F(SwapRunnerTest, ExpandedMapFailureOnTheWayOut) {
  ems_.fail_map_after = 1;
  auto runner = Runner();
  // A failure after the target is chosen ends the attempt: the runner does not go on to extended
  // memory or the file, but the pages it had taken are freed once.
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), kRunSwapOutFailed);
  EXPECT_TRUE(t_.children().started().empty());
  EXPECT_EQ(ems_.frees, 1);
}

TEST_F(SwapRunnerTest, MemoryThatCannotComeBackEndsTheProgram) {
  auto runner = Runner(false);
  t_.children().set_on_run([&](const ChildCommand&) {
    // Something else rewrote the swap file while the child ran.
    t_.WriteFile("FELM.SWP", std::string(40000, 'x'));
  });
  // Under the test host the end of the program arrives as a ProgramExit exception, so RunChild
  // must not return here; FAIL catches the case where it does.
  try {
    runner->RunChild(Archiver(), nullptr, "FELM.SWP");
    FAIL() << "the run went on with lost memory";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kExitIoFailure);
  }
  EXPECT_NE(t_.screen().console().find("FELM.SWP"), std::string::npos);
  EXPECT_FALSE(t_.children().interrupts_ignored());
}

// RunChild returns 0 once the child has started, however it ended; last_end tells how. A child
// that could not start gives its DOS error code instead, and the swap file is removed in that case
// too.
TEST_F(SwapRunnerTest, ResultsOfTheChild) {
  auto runner = Runner(false);
  t_.children().set_end({ChildEnd::Kind::kExited, 12});
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0) << "its exit code is not looked at";
  EXPECT_EQ(runner->last_end().kind, ChildEnd::Kind::kExited);
  t_.children().set_end({ChildEnd::Kind::kKilled, 9});
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), 0);
  EXPECT_EQ(runner->last_end().kind, ChildEnd::Kind::kKilled);
  t_.children().set_start_code(dos::kFileNotFound);
  EXPECT_EQ(runner->RunChild(Archiver(), nullptr, "FELM.SWP"), dos::kFileNotFound);
  EXPECT_EQ(runner->last_end().kind, ChildEnd::Kind::kNotStarted);
  EXPECT_FALSE(t_.Exists("FELM.SWP"));
}

TEST_F(SwapRunnerTest, CommandInterpreterContract) {
  auto runner = Runner(false);
  ChildRequest request = Archiver();
  // Without COMSPEC no shell: the archiver itself with its arguments.
  runner->RunChild(request, nullptr, "FELM.SWP");
  // With COMSPEC its program gets "/C" and the whole line, uncut.
  t_.SetEnv("COMSPEC", "/opt/dos/command.sh");
  request.command += std::string(200, 'x');
  runner->RunChild(request, nullptr, "FELM.SWP");
  // Without the interpreter the line is split at its first space.
  request.use_interpreter = false;
  // COMSPEC is still set, so use_interpreter alone decides here. The doubled spaces check that a
  // run of blanks yields no empty argument.
  request.command = "/bin/pack  -a  ONE TWO";
  runner->RunChild(request, nullptr, "FELM.SWP");

  const auto& started = t_.children().started();
  // Stops the test before the indexing below if a run did not start its child.
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].command.program, "/usr/bin/arj");
  EXPECT_EQ(started[0].command.arguments, request.direct.arguments);
  EXPECT_EQ(started[1].command.program, "/opt/dos/command.sh");
  EXPECT_EQ(started[1].command.arguments,
            (std::vector<std::string>{"/C", Archiver().command + std::string(200, 'x')}));
  EXPECT_EQ(started[1].command.working_directory, t_.Path(""));
  EXPECT_EQ(started[2].command.program, "/bin/pack");
  EXPECT_EQ(started[2].command.arguments, (std::vector<std::string>{"-a", "ONE", "TWO"}));
}

// Stage 0 opens and stage 3 closes both runs. The middle stage is 2 for a given command and 1 for
// an interactive interpreter, and only stage 1 carries a value.
TEST_F(SwapRunnerTest, ProgressStages) {
  std::vector<std::pair<int, uint16_t>> stages;
  auto record = [&](int stage, uint16_t value) { stages.emplace_back(stage, value); };
  t_.SetEnv("COMSPEC", "/bin/sh");
  auto runner = Runner(false);
  runner->RunChild(Archiver(), record, "FELM.SWP");
  EXPECT_EQ(stages, (std::vector<std::pair<int, uint16_t>>{{0, 0}, {2, 0}, {3, 0}}));
  stages.clear();
  // An empty command starts the interpreter for a person to use.
  ChildRequest interactive;
  runner->RunChild(interactive, record, "FELM.SWP");
  // ((40,000 / 16) - 1 - 240) / 64 kilobytes.
  EXPECT_EQ(stages, (std::vector<std::pair<int, uint16_t>>{{0, 0}, {1, 35}, {3, 0}}));
  // With no command there is no "/C" either, as that would make the interpreter end at once
  // instead of waiting for input.
  EXPECT_TRUE(t_.children().started().back().command.arguments.empty());
}

}  // namespace
}  // namespace felm

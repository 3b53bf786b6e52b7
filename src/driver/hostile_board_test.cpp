// Hostile and odd files met by a whole run: FIFOs and devices where the
// board's files should be, list names that point at the board's own files,
// two lists that are one file. The run must never hang, never write where it
// must not, and never report such a run as clean.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "boardgen/board_generator.h"
#include "driver/felm_run.h"
#include "errors/exit_codes.h"
#include "testing/test_host.h"

namespace felm {
namespace {

using testing::ProgramExit;

// Counts the opens of each file, by its name upper-cased.
class OpenCounter : public FaultInjectionFileSystem {
 public:
  using FaultInjectionFileSystem::FaultInjectionFileSystem;
  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    opens[upper] += 1;
    return FaultInjectionFileSystem::Open(name, mode, file);
  }
  int OpensEndingIn(const std::string& suffix) const {
    int count = 0;
    for (const auto& [name, n] : opens)
      if (name.size() >= suffix.size() && name.ends_with(suffix)) count += n;
    return count;
  }
  std::map<std::string, int> opens;
};

// A generated board of three areas in <tmp>/board, run from there.
class HostileBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BoardParams params;
    params.areas = 3;
    params.entries_per_area = 4;
    params.MakePacked();
    ASSERT_TRUE(GenerateBoard(t_.Path("board"), params));
    t_.environment().set_current_directory(t_.Path("board"));
    t_.environment().set_program_path(t_.Path("board/felm"));
    t_.WriteFile("board/felm", "the program");
    t_.SetEnv("RA", t_.Path("board"));
  }

  // A FELM.CFG of one section listing every area.
  void WriteConfig(const std::string& allfiles, const std::string& extra = "") {
    t_.WriteFile("board/FELM.CFG", "COMPRESS_FILEBASE No\r\nINCLUDE_FAREAS 1-3\r\nOUTPUT_ALLFILES " +
                                       allfiles + "\r\n" + extra + "***\r\n");
  }

  int Run(FileSystem* files = nullptr) {
    Host host = t_.host();
    if (files != nullptr) host.files = files;
    ::testing::internal::CaptureStderr();
    int code;
    try {
      code = RunFelm(host);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    // The host's own refusals go straight to stderr, the run's warnings to
    // its problem report; both end on standard error.
    stderr_ = ::testing::internal::GetCapturedStderr() + t_.problems().Text();
    return code;
  }

  std::string Log() { return t_.ReadFile("board/SYSTEM.LOG"); }

  testing::TestHost t_;
  std::string stderr_;
};

// A typo in a list name must not overwrite the board: each of these is
// refused with a warning, and the file is left as it was.
TEST_F(HostileBoardTest, ListNamesThatAreBoardFilesAreRefused) {
  ASSERT_EQ(symlink(t_.Path("board/FILES.RA").c_str(), t_.Path("board/LISTS/LINK.TXT").c_str()),
            0);
  const char* const cases[][2] = {
      {"files.ra", "FILES.RA"},
      {"CONFIG.RA", "CONFIG.RA"},
      {"FELM.CFG", "FELM.CFG"},
      {"system.log", "SYSTEM.LOG"},
      {"felm", "felm"},
      {"LISTS\\LINK.TXT", "FILES.RA"},
      {"fdb\\hdr\\fdb2.hdr", "FDB/HDR/FDB2.HDR"},
      {"FDB\\TXT\\FDB1.TXT", "FDB/TXT/FDB1.TXT"},
      {"FDB\\IDX\\FDB9.IDX", ""},  // not there yet: it would become area 9's index
  };
  for (const auto& [list_name, file] : cases) {
    SCOPED_TRACE(list_name);
    WriteConfig(list_name);
    std::string before = *file ? t_.ReadFile(std::string("board/") + file) : "";
    std::string log_before = Log();
    EXPECT_EQ(Run(), kExitWarnings);
    if (*file) {
      EXPECT_EQ(t_.ReadFile(std::string("board/") + file).size(), before.size() +
                (std::string(file) == "SYSTEM.LOG" ? Log().size() - log_before.size() : 0));
    } else {
      EXPECT_FALSE(t_.Exists("board/FDB/IDX/FDB9.IDX"));
    }
    EXPECT_NE(stderr_.find(std::string("Cannot write ") + list_name + ": it is"),
              std::string::npos)
        << stderr_;
    EXPECT_NE(Log().find(std::string("FELM Cannot write ") + list_name + "\r\n"),
              std::string::npos);
  }
}

// The web copies are held to the same names: neither a list of the
// section nor a file of the board, and each refusal reaches standard error.
TEST_F(HostileBoardTest, WebCopyNamesThatAreListsOrBoardFilesAreRefused) {
  const struct {
    const char* keyword;
    const char* name;
    const char* file;  // the board's file under that name, "" for a list
    const char* warning;
  } cases[] = {
      {"HTML_ALLFILES", "lists\\all.txt", "",
       "lists\\all.txt is the name of a list: its web copy is not written"},
      {"FEED_NEWFILES", "LISTS\\NEW.TXT", "",
       "LISTS\\NEW.TXT is the name of a list: its web copy is not written"},
      {"HTML_ALLFILES", "files.ra", "FILES.RA", "Cannot write files.ra: it is the board's file"},
      {"HTML_NEWFILES", "FELM.CFG", "FELM.CFG", "Cannot write FELM.CFG: it is the board's file"},
      {"FEED_NEWFILES", "FDB\\TXT\\FDB1.TXT", "FDB/TXT/FDB1.TXT",
       "Cannot write FDB\\TXT\\FDB1.TXT: it is a file of the board's file base"},
      {"HTML_NEWFILES", "LISTS\\NULL.HTM", "",
       "Cannot write LISTS\\NULL.HTM: it is a device, FIFO or socket"},
  };
  // A FIFO in the board, not a device: a copy that got through would only
  // replace the FIFO.
  ASSERT_EQ(mkfifo(t_.Path("board/LISTS/NULL.HTM").c_str(), 0600), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig("LISTS\\ALL.TXT", std::string("NEW_DAYS 30000\r\nOUTPUT_NEWFILES LISTS\\NEW.TXT\r\n") +
                                       c.keyword + " " + c.name + "\r\n");
    std::string before = *c.file ? t_.ReadFile(std::string("board/") + c.file) : "";
    EXPECT_EQ(Run(), kExitWarnings);
    if (*c.file) {
      EXPECT_EQ(t_.ReadFile(std::string("board/") + c.file), before);
    }
    EXPECT_NE(stderr_.find(c.warning), std::string::npos) << stderr_;
    EXPECT_EQ(t_.ReadFile("board/LISTS/ALL.TXT").find("<html"), std::string::npos);
    EXPECT_NE(t_.ReadFile("board/LISTS/NEW.TXT").find("Grand totals: "), std::string::npos);
  }
  struct stat st;
  ASSERT_EQ(lstat(t_.Path("board/LISTS/NULL.HTM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The device is a node of the test's own (a FIFO where nodes cannot be
// made), reached through a link in the board; never the system's /dev/null:
// a program that got this wrong, run as root, would replace the device.
TEST_F(HostileBoardTest, DeviceAsListNameIsRefused) {
  const std::string device = t_.Path("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    ASSERT_EQ(mkfifo(device.c_str(), 0666), 0);
  }
  ASSERT_EQ(symlink(device.c_str(), t_.Path("board/LISTS/NULL.TXT").c_str()), 0);
  WriteConfig("LISTS\\NULL.TXT");
  EXPECT_EQ(Run(), kExitWarnings);
  EXPECT_NE(stderr_.find("Cannot write LISTS\\NULL.TXT: it is a device, FIFO or socket"),
            std::string::npos)
      << stderr_;
  struct stat st;
  ASSERT_EQ(lstat(t_.Path("board/LISTS/NULL.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

// Both lists naming one file, however spelt: only the allfiles list is
// written, and the run says so.
TEST_F(HostileBoardTest, NewfilesListThatIsTheAllfilesListIsAWarning) {
  ASSERT_EQ(symlink(t_.Path("board/LISTS/ALL.TXT").c_str(), t_.Path("board/LISTS/NEW.TXT").c_str()),
            0);
  for (const char* newfiles : {"LISTS\\ALL.TXT", "lists/all.txt", "LISTS\\NEW.TXT"}) {
    SCOPED_TRACE(newfiles);
    std::filesystem::remove(t_.Path("board/LISTS/ALL.TXT"));
    WriteConfig("LISTS\\ALL.TXT", std::string("NEW_DAYS 30000\r\nOUTPUT_NEWFILES ") + newfiles +
                                      "\r\n");
    EXPECT_EQ(Run(), kExitWarnings);
    EXPECT_NE(stderr_.find(std::string("Cannot write ") + newfiles +
                           ": it is the allfiles list LISTS\\ALL.TXT, so only the allfiles list "
                           "is written"),
              std::string::npos)
        << stderr_;
    std::string list = t_.ReadFile("board/LISTS/ALL.TXT");
    EXPECT_NE(list.find("Totals for this area: "), std::string::npos);
    EXPECT_NE(list.find("Grand totals: "), std::string::npos);
  }
}

// A FIFO never blocks the run and /dev/zero never makes it loop: each is a
// file that cannot be opened, with the reason on stderr.
TEST_F(HostileBoardTest, FifosAndDevicesNeverHang) {
  struct Case {
    const char* file;   // replaced by a FIFO (or, with a device, a link to it)
    const char* device;
    int code;
  };
  const Case cases[] = {
      {"FELM.CFG", nullptr, kExitConfigFileMissing},
      {"FELM.CFG", "/dev/zero", kExitConfigFileMissing},
      {"FILES.RA", nullptr, kExitFilesRaMissing},
      {"FILES.RA", "/dev/zero", kExitFilesRaMissing},
      {"CONFIG.RA", nullptr, kExitConfigRaMissing},
      {"SYSTEM.LOG", nullptr, kExitOk},  // logging is off, the lists are written
      // The area's files cannot be read: reported, the other areas listed.
      {"FDB/HDR/FDB1.HDR", "/dev/zero", kExitWarnings},
      {"FDB/TXT/FDB2.TXT", nullptr, kExitWarnings},
      {"HEAD.TXT", "/dev/zero", kExitOk},
      {"HEAD.TXT", nullptr, kExitOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.device ? " -> " + std::string(c.device) : ""));
    // The board is made again over the last case's FIFO, which must go first.
    std::filesystem::remove_all(t_.Path("board"));
    SetUp();
    WriteConfig("LISTS\\ALL.TXT", "HEADER_ALLFILES HEAD.TXT\r\n" +
                                      std::string(std::string(c.file) == "FILES.RA"
                                                      ? "INCLUDE_FGROUPS 1-5\r\n"
                                                      : ""));
    std::string path = t_.Path(std::string("board/") + c.file);
    std::filesystem::remove(path);
    if (c.device) {
      ASSERT_EQ(symlink(c.device, path.c_str()), 0);
    } else {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    EXPECT_EQ(Run(), c.code);
    // An area file is not opened through a link at all.
    const bool area_file = std::string(c.file).starts_with("FDB/");
    EXPECT_NE(stderr_.find(c.device && area_file ? ": a symbolic link, not opened"
                                                 : ": not a regular file"),
              std::string::npos)
        << stderr_;
    if (c.code != kExitConfigFileMissing && c.code != kExitFilesRaMissing &&
        c.code != kExitConfigRaMissing) {
      EXPECT_TRUE(t_.Exists("board/LISTS/ALL.TXT"));
    }
  }
}

// Twenty group lines in each of two sections read FILES.RA no more often
// than one line in one section does.
TEST_F(HostileBoardTest, FilesRaIsReadOnceForAllGroupLines) {
  auto opens_of_files_ra = [this](int lines_per_section) {
    std::string lines;
    for (int i = 1; i <= lines_per_section; ++i)
      lines += "INCLUDE_FGROUPS " + std::to_string(i) + "\r\n";
    t_.WriteFile("board/FELM.CFG", "COMPRESS_FILEBASE No\r\nOUTPUT_ALLFILES LISTS\\A.TXT\r\n" +
                                       lines + "***\r\nOUTPUT_ALLFILES LISTS\\B.TXT\r\n" +
                                       lines + "EXCLUDE_FGROUPS 2\r\n***\r\n");
    OpenCounter files(&t_.posix_files());
    EXPECT_EQ(Run(&files), kExitOk);
    return files.OpensEndingIn("FILES.RA");
  };
  EXPECT_EQ(opens_of_files_ra(20), opens_of_files_ra(1));
}

}  // namespace
}  // namespace felm

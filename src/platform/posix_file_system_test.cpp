/*
 * Runs PosixFileSystem and the file and directory handles it gives out against a real host
 * directory, and checks that what the host does comes back as the right DOS error code. The
 * fixture's TestHost turns relative names into host paths, so a test can set up files, links and
 * modes with plain POSIX calls, act through the file system, and then look at the result from
 * outside it. Many tests walk a table of cases, and some of those tables depend on what earlier
 * rows left behind. Tests that need root, an ordinary user, /dev/full or a second file system skip
 * themselves where the host lacks it.
 */
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos_errors.h"
#include "platform/posix_file_handle.h"
#include "testing/test_host.h"

namespace felm {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Returns the code of one open and checks on the way that a handle is given exactly when the
  // code is 0. The handle is closed at once, so no open file reaches the next case, but what the
  // mode did to the disk (a file made or emptied) stays.
  int OpenCode(const std::string& name, OpenMode mode) {
    std::unique_ptr<FileHandle> file;
    int code = files().Open(name, mode, &file);
    EXPECT_EQ(code == 0, file != nullptr) << name;
    if (file) file->Close();
    return code;
  }
  PosixFileSystem& files() { return host_.posix_files(); }
  // canonical() throws when the path does not exist, so ask it about an existing directory and
  // append a missing name by hand.
  std::string CanonicalOf(const std::string& relative) {
    return std::filesystem::canonical(host_.Path(relative)).string();
  }

  // gtest builds a new fixture object for each test, so every test has its own host and names such
  // as FILE.TXT can be used again.
  felm::testing::TestHost host_;
};

TEST_F(PosixFileSystemTest, OpenErrors) {
  host_.WriteFile("FILE.TXT", "x");
  host_.MakeDir("DIR");
  struct Case {
    const char* name;
    OpenMode mode;
    int code;
  };
  // The rows separate a missing last component (file not found) from a parent that is missing or
  // is a plain file (path not found). Read, read-write and append do not create, so MISSING.TXT
  // fails in all three. Q: has no directory behind it and counts as a missing path. The last row
  // finds FILE.TXT by another case.
  const Case cases[] = {
      {"MISSING.TXT", OpenMode::kRead, dos::kFileNotFound},
      {"MISSING.TXT", OpenMode::kReadWrite, dos::kFileNotFound},
      {"MISSING.TXT", OpenMode::kAppend, dos::kFileNotFound},
      {"NODIR\\X.TXT", OpenMode::kRead, dos::kPathNotFound},
      {"NODIR\\X.TXT", OpenMode::kCreate, dos::kPathNotFound},
      {"FILE.TXT\\X.TXT", OpenMode::kRead, dos::kPathNotFound},
      {"DIR", OpenMode::kRead, dos::kAccessDenied},
      {"DIR", OpenMode::kReadWrite, dos::kAccessDenied},
      {"DIR", OpenMode::kCreate, dos::kAccessDenied},
      {"Q:\\X.TXT", OpenMode::kRead, dos::kPathNotFound},
      {"file.txt", OpenMode::kRead, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenCode(c.name, c.mode), c.code) << c.name;
}

TEST_F(PosixFileSystemTest, NoLinkOpensRefuseOnlyALinkAsTheLastComponent) {
  host_.WriteFile("real/FILE.TXT", "x");
  host_.MakeDir("outside");
  ASSERT_EQ(symlink(host_.Path("real").c_str(), host_.Path("linkdir").c_str()), 0);
  ASSERT_EQ(symlink(host_.Path("real/FILE.TXT").c_str(), host_.Path("LINK.TXT").c_str()), 0);
  // The target is missing but its directory exists, so a creating open that followed this link
  // would succeed and leave outside/MADE behind. The check after the loop looks for that file.
  ASSERT_EQ(symlink(host_.Path("outside/MADE").c_str(), host_.Path("DANGLING.TXT").c_str()), 0);
  struct Case {
    const char* name;
    OpenMode mode;
    ShareMode share;
    int code;
  };
  // The refusal must come with and without a sharing lock, so the link rows use kCompatibility as
  // well as the deny modes. A link in the directory part, as in linkdir\FILE.TXT, is allowed.
  for (const Case& c : {Case{"LINK.TXT", OpenMode::kRead, ShareMode::kDenyWrite, dos::kAccessDenied},
                        Case{"LINK.TXT", OpenMode::kRead, ShareMode::kCompatibility,
                             dos::kAccessDenied},
                        Case{"DANGLING.TXT", OpenMode::kOpenOrCreate, ShareMode::kDenyAll,
                             dos::kAccessDenied},
                        Case{"DANGLING.TXT", OpenMode::kCreate, ShareMode::kCompatibility,
                             dos::kAccessDenied},
                        Case{"linkdir\\FILE.TXT", OpenMode::kRead, ShareMode::kDenyWrite, 0},
                        Case{"real\\FILE.TXT", OpenMode::kReadWrite, ShareMode::kDenyAll, 0}}) {
    // Declared inside the loop so that the handle and its lock end with each case. The last two
    // rows reach the same file, first with kDenyWrite and then with kDenyAll, and a lock kept from
    // the first would make the second a sharing violation.
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(files().OpenSharedNoLink(c.name, c.mode, c.share, &file), c.code) << c.name;
  }
  EXPECT_FALSE(host_.Exists("outside/MADE"));
  // Other opens follow links as before.
  std::unique_ptr<FileHandle> file;
  EXPECT_EQ(files().OpenShared("LINK.TXT", OpenMode::kRead, ShareMode::kDenyWrite, &file), 0);
}

TEST_F(PosixFileSystemTest, StampsTellWhichFileAndWhetherItChanged) {
  host_.WriteFile("FILE.TXT", "abc");
  ASSERT_EQ(symlink(host_.Path("FILE.TXT").c_str(), host_.Path("LINK.TXT").c_str()), 0);
  FileStamp file, link, missing, opened;
  ASSERT_EQ(files().Stamp("FILE.TXT", &file), 0);
  EXPECT_TRUE(file.exists && !file.link && file.size == 3);
  // A stamp by name describes the link itself and not its target, hence the link flag and the
  // difference from the file's own stamp.
  ASSERT_EQ(files().Stamp("LINK.TXT", &link), 0);
  EXPECT_TRUE(link.exists && link.link && !link.SameFile(file));
  // A missing file is an answer and no error: the code is 0 and exists is false.
  ASSERT_EQ(files().Stamp("MISSING.TXT", &missing), 0);
  EXPECT_FALSE(missing.exists);
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(files().Open("FILE.TXT", OpenMode::kReadWrite, &handle), 0);
  ASSERT_EQ(handle->Stamp(&opened), 0);
  EXPECT_TRUE(opened.Unchanged(file));
  ASSERT_EQ(handle->Write("d", 1), 0);
  // The variable is filled again, so opened is now the older of the two stamps. It must still tell
  // of the same file, but no longer of the same state.
  ASSERT_EQ(files().Stamp("FILE.TXT", &file), 0);
  EXPECT_TRUE(file.SameFile(opened));
  EXPECT_FALSE(file.Unchanged(opened));
}

// Run as root, as the nightly job often is: what it makes in a directory of
// the board's user belongs to that user; what it replaces or only opens
// keeps its owner.
TEST_F(PosixFileSystemTest, FilesMadeAsRootTakeTheDirectorysOwner) {
  // Giving a file to another user takes root, both in the setup below and in the behaviour tested.
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const uid_t board_user = 65534;  // nobody
  const gid_t board_group = 65534;
  host_.MakeDir("board");
  ASSERT_EQ(chown(host_.Path("board").c_str(), board_user, board_group), 0);
  // Written by the test as root after the chown, so this file is root's inside a directory of user
  // 65534. The later rows for OLD.TXT and the final replace depend on that.
  host_.WriteFile("board/OLD.TXT", "root's");
  // Uses lstat, so the owner is that of the name itself, even if it were a link.
  auto owner = [&](const char* name) {
    struct stat st;
    EXPECT_EQ(lstat(host_.Path(name).c_str(), &st), 0) << name;
    return std::make_pair(st.st_uid, st.st_gid);
  };
  const auto board = std::make_pair(board_user, board_group);
  const auto root = std::make_pair(uid_t{0}, gid_t{0});
  struct Case {
    const char* name;
    OpenMode mode;
    std::pair<uid_t, gid_t> owner;
  };
  // The first four rows make new files, which go to the directory's owner. OLD.TXT exists already
  // and stays root's even when kCreate empties it. kCreatePrivate is the exception among the
  // creating modes: its new file stays root's. The .LIST.tmp made here is the source of the
  // replace at the end of the test.
  for (const Case& c : {Case{"board/NEW.TXT", OpenMode::kCreate, board},
                        Case{"board/MADE.TXT", OpenMode::kOpenOrCreate, board},
                        Case{"board/.LIST.tmp", OpenMode::kCreateNew, board},
                        Case{"board/WORK.$TX", OpenMode::kCreateAsNamed, board},
                        Case{"board/OLD.TXT", OpenMode::kCreate, root},
                        Case{"board/OLD.TXT", OpenMode::kOpenOrCreate, root},
                        Case{"board/FELM.SWP", OpenMode::kCreatePrivate, root}}) {
    std::unique_ptr<FileHandle> file;
    ASSERT_EQ(files().Open(c.name, c.mode, &file), 0) << c.name;
    EXPECT_EQ(owner(c.name), c.owner) << c.name;
  }
  std::unique_ptr<FileHandle> lock;
  ASSERT_EQ(files().TakeRunLock("board/FELM.RUN", &lock), 0);
  EXPECT_EQ(owner("board/FELM.RUN"), board);
  // A private directory stays root's until it opens; what is made in it
  // goes to the board's user at once, out of reach meanwhile.
  std::unique_ptr<DirectoryHandle> web;
  ASSERT_EQ(files().MakePrivateDirectory("board/WEB", {}, &web), 0);
  EXPECT_EQ(owner("board/WEB"), root);
  std::unique_ptr<FileHandle> page;
  ASSERT_EQ(web->CreateFile("index.html", &page), 0);
  EXPECT_EQ(owner("board/WEB/index.html"), board);
  std::unique_ptr<DirectoryHandle> pieces;
  ASSERT_EQ(web->MakeDirectory("s", &pieces), 0);
  EXPECT_EQ(owner("board/WEB/s"), board);
  ASSERT_EQ(web->OpenToReaders(), 0);
  EXPECT_EQ(owner("board/WEB"), board);
  // A list published over the old one keeps the old one's owner.
  ASSERT_EQ(files().Replace("board/.LIST.tmp", "board/OLD.TXT"), 0);
  // The source was made with kCreateNew above and belonged to 65534. A bare rename would have
  // carried that owner along, so finding root here shows that the old file's owner was put on the
  // new one.
  EXPECT_EQ(owner("board/OLD.TXT"), root);
}

// Gives the permission bits with setuid, setgid and sticky, of a link itself and not its target. A
// path that cannot be read gives 0, which matches none of the modes expected below.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Everything of a private directory is made through its handle: a link
// planted at a name is never written through, and a directory moved away
// with a link put in its place takes the files where it went, while the
// link's target stays as it was; such a directory does not open to readers.
TEST_F(PosixFileSystemTest, PrivateDirectoryIsWrittenThroughItsHandle) {
  host_.WriteFile("other/index.html", "someone else's");
  std::unique_ptr<DirectoryHandle> site;
  ASSERT_EQ(files().MakePrivateDirectory(".site.1.tmp", {}, &site), 0);
  EXPECT_EQ(ModeOf(host_.Path(".site.1.tmp")), 0700u);
  std::unique_ptr<DirectoryHandle> again;
  // A directory already standing at the name is refused, not taken over, and the caller's pointer
  // stays null.
  EXPECT_EQ(files().MakePrivateDirectory(".site.1.tmp", {}, &again), dos::kFileExists);
  EXPECT_EQ(again, nullptr);

  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(site->CreateFile("a.html", &file), 0);
  ASSERT_EQ(file->Write("a", 1), 0);
  ASSERT_EQ(file->Close(), 0);
  // Creation through the handle demands a new name: neither the file just written nor, below, a
  // planted link is opened in its place.
  EXPECT_EQ(site->CreateFile("a.html", &file), dos::kFileExists);
  ASSERT_EQ(
      symlink(host_.Path("other/index.html").c_str(), host_.Path(".site.1.tmp/b.html").c_str()), 0);
  EXPECT_EQ(site->CreateFile("b.html", &file), dos::kFileExists);
  EXPECT_NE(site->OpenFile("b.html", &file), 0);  // a link is not followed
  ASSERT_EQ(site->OpenFile("a.html", &file), 0);
  char byte = 0;
  size_t got = 0;
  ASSERT_EQ(file->Read(&byte, 1, &got), 0);
  EXPECT_EQ(byte, 'a');
  file->Close();
  std::unique_ptr<DirectoryHandle> pieces;
  ASSERT_EQ(site->MakeDirectory("s", &pieces), 0);
  EXPECT_EQ(pieces->name(), ".site.1.tmp/s");

  // From here the name and the handle part ways: the handle still means the directory now called
  // moved, while .site.1.tmp leads to other. Creating index.html by path would meet
  // other/index.html and fail with kFileExists, so the success below already shows that the handle
  // was used.
  ASSERT_EQ(rename(host_.Path(".site.1.tmp").c_str(), host_.Path("moved").c_str()), 0);
  ASSERT_EQ(symlink(host_.Path("other").c_str(), host_.Path(".site.1.tmp").c_str()), 0);
  ASSERT_EQ(site->CreateFile("index.html", &file), 0);
  ASSERT_EQ(file->Close(), 0);
  // The handle of the subdirectory was taken before the move and must go on working by itself,
  // without a new lookup through the old name.
  ASSERT_EQ(pieces->CreateFile("ab.js", &file), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(host_.Exists("moved/index.html"));
  EXPECT_TRUE(host_.Exists("moved/s/ab.js"));
  // The name no longer leads to the directory behind the handle, so opening it to readers is
  // refused and its mode stays 0700.
  EXPECT_EQ(site->OpenToReaders(), dos::kAccessDenied);
  EXPECT_EQ(ModeOf(host_.Path("moved")), 0700u);
  pieces.reset();
  // The removal empties the directory behind the handle, including s and its file, but leaves
  // moved itself standing and does not touch the link now at the old name. Compare kept below,
  // whose name still fits and which goes entirely.
  EXPECT_EQ(site->RemoveWhole(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(host_.Path("moved")));
  EXPECT_TRUE(std::filesystem::is_symlink(host_.Path(".site.1.tmp")));
  EXPECT_EQ(host_.ReadFile("other/index.html"), "someone else's");
  EXPECT_FALSE(host_.Exists("other/s"));

  // Left in place, it opens with the mode of a directory made there, and
  // goes whole.
  const mode_t mask = umask(027);
  std::unique_ptr<DirectoryHandle> kept;
  ASSERT_EQ(files().MakePrivateDirectory("kept", {}, &kept), 0);
  EXPECT_EQ(ModeOf(host_.Path("kept")), 0700u);
  ASSERT_EQ(kept->OpenToReaders(), 0);
  // A directory made in the ordinary way gets 0777 less the umask: with 027 taken off that is
  // 0750. Before the opening the mode was 0700 whatever the mask.
  EXPECT_EQ(ModeOf(host_.Path("kept")), 0750u);
  // The umask belongs to the whole process, so it has to be put back or later tests would make
  // their files with it.
  umask(mask);
  ASSERT_EQ(kept->CreateFile("x", &file), 0);
  file->Close();
  EXPECT_EQ(kept->RemoveWhole(), 0);
  EXPECT_FALSE(host_.Exists("kept"));
}

// A run as root refuses a directory that users other than its owner may
// write, unless the sticky bit keeps them to their own names; a run of
// another user makes no such difference.
TEST_F(PosixFileSystemTest, RootRefusesADirectoryOthersMayWrite) {
  // The field open says that users other than the owner could add or rename entries, which is what
  // a run as root refuses.
  struct Case {
    mode_t mode;
    bool open;
  };
  // 0775 has the group's write bit (020) and 0757 that of others (002), so both are open; 0755 has
  // neither. 01777 and 01775 have write bits too, but the sticky bit takes them out again.
  const Case cases[] = {{0755, false},  {0775, true},   {0757, true}, {0777, true},
                        {01777, false}, {01775, false}, {0700, false}};
  // The table holds for every user: without root each row expects false and a directory that gets
  // made.
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case has its own parent. The number is decimal, so mode 0775 gives parent509.
    std::string parent = "parent" + std::to_string(c.mode);
    host_.MakeDir(parent);
    // Set by chmod because a mode given when a directory is made is cut by the umask, which would
    // often drop the very write bits under test.
    ASSERT_EQ(chmod(host_.Path(parent).c_str(), c.mode), 0);
    // The question is put for a path that does not exist yet; the directory judged is its parent.
    EXPECT_EQ(files().RootInOpenDirectory(parent + "/site"), root && c.open);
    std::unique_ptr<DirectoryHandle> site;
    EXPECT_EQ(files().MakePrivateDirectory(parent + "/.site.1.tmp", {}, &site),
              root && c.open ? dos::kAccessDenied : 0);
    // The refusal must come before anything is made, so no directory is left behind.
    EXPECT_EQ(host_.Exists(parent + "/.site.1.tmp"), !(root && c.open));
  }
}

TEST_F(PosixFileSystemTest, ReadWriteSeekSize) {
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files().Open("DATA.BIN", OpenMode::kCreate, &file), 0);
  ASSERT_EQ(file->Write("HELLO WORLD", 11), 0);
  int64_t size = 0;
  ASSERT_EQ(file->Size(&size), 0);
  EXPECT_EQ(size, 11);
  // "HELLO " takes 6 bytes, so the read starts at the W and brings 5 bytes although 16 are asked
  // for.
  ASSERT_EQ(file->Seek(6), 0);
  char buffer[16];
  size_t got = 0;
  ASSERT_EQ(file->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "WORLD");
  // At the end a read brings nothing and is no error.
  ASSERT_EQ(file->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(file->Close(), 0);
  // A closed handle stays usable as an object but answers each call with kInvalidHandle, a second
  // Close included.
  EXPECT_EQ(file->Close(), dos::kInvalidHandle);
  EXPECT_EQ(file->Read(buffer, 1, &got), dos::kInvalidHandle);
  EXPECT_EQ(host_.ReadFile("DATA.BIN"), "HELLO WORLD");

  // Create empties an existing file; append writes at its end.
  ASSERT_EQ(files().Open("data.bin", OpenMode::kAppend, &file), 0);
  // The seek to 0 must not matter in append mode: the "!" still lands after the 11 bytes there,
  // giving 12.
  ASSERT_EQ(file->Seek(0), 0);
  ASSERT_EQ(file->Write("!", 1), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(host_.ReadFile("DATA.BIN"), "HELLO WORLD!");
  ASSERT_EQ(files().Open("DATA.BIN", OpenMode::kCreate, &file), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(host_.ReadFile("DATA.BIN"), "");
}

TEST_F(PosixFileSystemTest, WriteToFullDiskIsDiskWriteError) {
  // On Linux each write to /dev/full fails with ENOSPC, which gives a full disk without filling
  // one.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // A device never opens through the file system, so the handle is made
  // directly.
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  PosixFileHandle file(fd);
  EXPECT_EQ(file.Write("x", 1), dos::kDiskWriteError);
  file.Close();
}

TEST_F(PosixFileSystemTest, Attributes) {
  host_.WriteFile("ra/FILE.TXT", "x");
  host_.WriteFile("ra/READONLY.TXT", "x");
  // The mode 0444 has no write bit at all. The test runs for root too, to whom access() would call
  // the file writable, so the attribute has to come from the mode bits.
  ASSERT_EQ(chmod(host_.Path("ra/READONLY.TXT").c_str(), 0444), 0);
  struct Case {
    const char* name;
    int code;
    unsigned char attributes;
  };
  // The host directory is ra, so each RA is also found by case. A trailing backslash is fine after
  // a directory, but after a plain file it asks for a directory that is not there and gives path
  // not found.
  const Case cases[] = {
      {"RA\\FILE.TXT", 0, 0},
      {"RA\\READONLY.TXT", 0, dos::kAttrReadOnly},
      {"RA", 0, dos::kAttrDirectory},
      {"RA\\", 0, dos::kAttrDirectory},
      {"RA\\MISSING", dos::kFileNotFound, 0},
      {"NODIR\\X", dos::kPathNotFound, 0},
      {"RA\\FILE.TXT\\", dos::kPathNotFound, 0},
      {"Q:\\RA", dos::kPathNotFound, 0},
  };
  for (const Case& c : cases) {
    // Starts as 0xFF so that the check sees whether the call wrote it: on failure, too, the
    // attributes must come back as 0.
    unsigned char attributes = 0xFF;
    EXPECT_EQ(files().GetAttributes(c.name, &attributes), c.code) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
  }
}

TEST_F(PosixFileSystemTest, DeleteRenameReplace) {
  host_.WriteFile("A.TXT", "a");
  host_.WriteFile("B.TXT", "b");
  host_.MakeDir("DIR");
  EXPECT_EQ(files().Delete("MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(files().Delete("DIR"), dos::kAccessDenied);

  // DOS rename never replaces: both files stay as they were.
  EXPECT_EQ(files().Rename("A.TXT", "B.TXT"), dos::kAccessDenied);
  // On the host b.txt is a free name, so a check of the exact spelling would let this rename
  // through and leave two files that DOS sees as one.
  EXPECT_EQ(files().Rename("A.TXT", "b.txt"), dos::kAccessDenied);
  EXPECT_EQ(host_.ReadFile("A.TXT"), "a");
  EXPECT_EQ(host_.ReadFile("B.TXT"), "b");
  EXPECT_EQ(files().Rename("MISSING.TXT", "C.TXT"), dos::kFileNotFound);
  EXPECT_EQ(files().Rename("A.TXT", "NODIR\\C.TXT"), dos::kPathNotFound);

  EXPECT_EQ(files().Rename("a.txt", "DIR\\C.TXT"), 0);
  EXPECT_EQ(host_.ReadFile("DIR/C.TXT"), "a");
  EXPECT_FALSE(host_.Exists("A.TXT"));

  // Unlike Rename, Replace goes over an existing file: the "a" that began in A.TXT ends in B.TXT.
  EXPECT_EQ(files().Replace("DIR\\C.TXT", "B.TXT"), 0);
  EXPECT_EQ(host_.ReadFile("B.TXT"), "a");
  EXPECT_EQ(files().Delete("b.txt"), 0);
  EXPECT_FALSE(host_.Exists("B.TXT"));
}

// DOS sees one name for every case variant: a mode that may create a file
// takes an existing variant for the file, and never makes a second one
// beside it. Renames and replaces go over the variant too.
TEST_F(PosixFileSystemTest, CreatingOpensTakeAnExistingCaseVariant) {
  struct Case {
    OpenMode mode;
    int code;
    const char* left;  // the variant's bytes afterwards
  };
  const Case cases[] = {
      {OpenMode::kOpenOrCreate, 0, "old"},
      {OpenMode::kCreate, 0, ""},
      {OpenMode::kCreateNew, dos::kFileExists, "old"},
      {OpenMode::kCreatePrivate, dos::kFileExists, "old"},
  };
  host_.MakeDir("dir");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Written afresh for each case, since kCreate empties the file and the next row expects "old"
    // again.
    host_.WriteFile("dir/fdb1.Hdr", "old");
    EXPECT_EQ(OpenCode("DIR\\FDB1.HDR", c.mode), c.code);
    EXPECT_EQ(host_.ReadFile("dir/fdb1.Hdr"), c.left);
    EXPECT_FALSE(host_.Exists("dir/FDB1.HDR"));
  }
  // Only when no variant exists is the name taken as written.
  EXPECT_EQ(OpenCode("DIR\\NEW.TXT", OpenMode::kOpenOrCreate), 0);
  EXPECT_TRUE(host_.Exists("dir/NEW.TXT"));

  host_.WriteFile("dir/fdb1.$hd", "new");
  // Both names are found by case: the source is really fdb1.$hd, and the result keeps the old
  // file's spelling fdb1.Hdr instead of taking the one asked for.
  EXPECT_EQ(files().Replace("DIR\\FDB1.$HD", "DIR\\FDB1.HDR"), 0);
  EXPECT_EQ(host_.ReadFile("dir/fdb1.Hdr"), "new");
  EXPECT_FALSE(host_.Exists("dir/FDB1.HDR"));
}

// Whatever stands at the name, a replace keeps its place: a plain file's
// mode goes to the new file, a link stays a link and the file it names is
// replaced. The compaction's replace (ReplaceAsListed) takes the names as
// spelled; a plain Replace finds the old file's case variant.
TEST_F(PosixFileSystemTest, ReplaceKeepsTheOldFilesPlaceAndMode) {
  struct Case {
    const char* what;
    bool as_listed;
    const char* to;        // the DOS name replaced
    const char* replaced;  // the host file that then holds "new"
    mode_t mode;           // the replaced file's mode afterwards
  };
  // The new file starts as 0644 and the old ones are 0640, so 0640 afterwards shows that the mode
  // was carried over, and 0644 that there was no old file to take it from. Through a dangling link
  // the file appears at the link's target. Even as listed, DIR finds dir: just the last component
  // is taken as spelled.
  const Case cases[] = {
      {"a plain file", false, "DIR\\PLAIN.HDR", "dir/PLAIN.HDR", 0640},
      {"a plain file, as listed", true, "DIR\\PLAIN.HDR", "dir/PLAIN.HDR", 0640},
      {"a case variant", false, "DIR\\FDB1.HDR", "dir/fdb1.Hdr", 0640},
      {"a case variant, as listed", true, "DIR\\fdb1.Hdr", "dir/fdb1.Hdr", 0640},
      {"a link to a plain file", true, "DIR\\LINK.HDR", "real/TARGET.HDR", 0640},
      {"a dangling link", false, "DIR\\DANGLING.HDR", "real/MISSING.HDR", 0644},
      {"no file", true, "DIR\\NEW.HDR", "dir/NEW.HDR", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directories are rebuilt for each case, because a replace uses up WORK.$HD and changes
    // the old files. remove_all deletes the links themselves and does not follow them.
    std::filesystem::remove_all(host_.Path("dir"));
    std::filesystem::remove_all(host_.Path("real"));
    host_.MakeDir("dir");
    host_.MakeDir("real");
    for (const char* old_file : {"dir/PLAIN.HDR", "dir/fdb1.Hdr", "real/TARGET.HDR"}) {
      host_.WriteFile(old_file, "old");
      ASSERT_EQ(chmod(host_.Path(old_file).c_str(), 0640), 0);
    }
    ASSERT_EQ(symlink(host_.Path("real/TARGET.HDR").c_str(), host_.Path("dir/LINK.HDR").c_str()), 0);
    ASSERT_EQ(symlink(host_.Path("real/MISSING.HDR").c_str(),
                      host_.Path("dir/DANGLING.HDR").c_str()), 0);
    host_.WriteFile("dir/WORK.$HD", "new");
    ASSERT_EQ(chmod(host_.Path("dir/WORK.$HD").c_str(), 0644), 0);
    const int code = c.as_listed ? files().ReplaceAsListed("DIR\\WORK.$HD", c.to)
                                 : files().Replace("DIR\\WORK.$HD", c.to);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(host_.ReadFile(c.replaced), "new");
    struct stat st;
    ASSERT_EQ(stat(host_.Path(c.replaced).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_FALSE(host_.Exists("dir/WORK.$HD"));
    EXPECT_FALSE(host_.Exists("dir/FDB1.HDR"));
    // Checked in every case, so the rows that write through a link prove that it was not itself
    // overwritten.
    EXPECT_TRUE(std::filesystem::is_symlink(host_.Path("dir/LINK.HDR")));
    EXPECT_TRUE(std::filesystem::is_symlink(host_.Path("dir/DANGLING.HDR")));
  }
}

TEST_F(PosixFileSystemTest, PermissionDeniedIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  host_.WriteFile("LOCKED.TXT", "x");
  ASSERT_EQ(chmod(host_.Path("LOCKED.TXT").c_str(), 0444), 0);
  host_.MakeDir("SHUT");
  // With 0555 names can be looked up but none added, so the create below fails because of the
  // directory and not because of a file.
  ASSERT_EQ(chmod(host_.Path("SHUT").c_str(), 0555), 0);
  EXPECT_EQ(OpenCode("LOCKED.TXT", OpenMode::kReadWrite), dos::kAccessDenied);
  EXPECT_EQ(OpenCode("LOCKED.TXT", OpenMode::kCreate), dos::kAccessDenied);
  EXPECT_EQ(OpenCode("SHUT\\NEW.TXT", OpenMode::kCreate), dos::kAccessDenied);
}

TEST_F(PosixFileSystemTest, RenameAcrossFileSystemsIsNotSameDevice) {
  struct stat shm, tmp;
  // The host's rename fails across devices, so the test needs two: it compares the device numbers
  // and skips if /dev/shm shares the one of the test directory.
  if (stat("/dev/shm", &shm) != 0 || stat(host_.Path("").c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev) {
    GTEST_SKIP() << "/dev/shm is not a file system of its own";
  }
  char pattern[] = "/dev/shm/felm-test-XXXXXX";
  // mkdtemp writes the final name over the XXXXXX, which is why pattern is a writable array; from
  // here on it holds the directory's path, used for drive S and for the cleanup.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  host_.SetEnv("FELM_DRIVE_S", pattern);
  host_.WriteFile("A.TXT", "a");
  EXPECT_EQ(files().Rename("A.TXT", "S:\\A.TXT"), dos::kNotSameDevice);
  EXPECT_EQ(files().Replace("A.TXT", "S:\\A.TXT"), dos::kNotSameDevice);
  // Neither call may fall back to copying and deleting: the source is still in place after both.
  EXPECT_TRUE(host_.Exists("A.TXT"));
  std::error_code error;
  // This directory lies outside the test host's own, so it is removed here. The error_code form
  // keeps a failed cleanup from throwing.
  std::filesystem::remove_all(pattern, error);
}

TEST_F(PosixFileSystemTest, DiskFreeBytes) {
  host_.MakeDir("c");
  host_.SetEnv("FELM_DRIVE_C", host_.Path("c"));
  host_.SetEnv("FELM_DRIVE_D", host_.Path("gone"));
  // Drives count from 1 for A, so 3 is C, 4 is D and 17 is Q, while 27 lies past Z; 0 is the DOS
  // default drive. Every drive without a usable directory gives -1, which cannot be taken for a
  // full disk with 0 bytes free.
  EXPECT_GT(files().DiskFreeBytes(0), 0);
  EXPECT_GT(files().DiskFreeBytes(3), 0);
  EXPECT_EQ(files().DiskFreeBytes(4), -1);   // mapped to a missing directory
  EXPECT_EQ(files().DiskFreeBytes(17), -1);  // unmapped
  EXPECT_EQ(files().DiskFreeBytes(27), -1);
  EXPECT_EQ(files().DiskFreeBytes(-1), -1);
}

TEST_F(PosixFileSystemTest, HostPath) {
  host_.WriteFile("lists/allfiles.txt", "x");
  EXPECT_EQ(files().HostPath("LISTS\\ALLFILES.TXT"), host_.Path("lists/allfiles.txt"));
  // With no directory behind Q: there is no host path to give, so the name comes back with its
  // drive and case kept and the backslashes turned to slashes.
  EXPECT_EQ(files().HostPath("Q:\\LISTS\\X"), "Q:/LISTS/X");
}

// One errno can need several codes: EIO is a read fault, a write fault or, with no direction
// given, a general failure.
TEST(DosErrorFromErrnoTest, HardwareErrorsDependOnDirection) {
  EXPECT_EQ(DosErrorFromErrno(EIO, ErrnoContext::kRead), dos::kReadFault);
  EXPECT_EQ(DosErrorFromErrno(EIO, ErrnoContext::kWrite), dos::kWriteFault);
  EXPECT_EQ(DosErrorFromErrno(EIO), dos::kGeneralFailure);
  EXPECT_EQ(DosErrorFromErrno(ENOSPC, ErrnoContext::kWrite), dos::kDiskWriteError);
}

// FIFOs, devices and sockets are no files to DOS: each open is refused at
// once (a FIFO would block the open, /dev/zero would never end a read loop),
// and standard error says why.
// Publishing a list never puts a plain file in place of a device, FIFO or
// socket, whether the list's name is one or links to one.
TEST_F(PosixFileSystemTest, ReplaceLeavesSpecialFilesAlone) {
  ASSERT_EQ(mkfifo(host_.Path("PIPE.TXT").c_str(), 0600), 0);
  ASSERT_EQ(symlink(host_.Path("PIPE.TXT").c_str(), host_.Path("LINK.TXT").c_str()), 0);
  host_.WriteFile("NEW.TXT", "list");
  // The same source serves both rounds, so the first refusal must leave NEW.TXT in place for the
  // second.
  for (const char* name : {"PIPE.TXT", "LINK.TXT"}) {
    EXPECT_EQ(files().Replace("NEW.TXT", name), dos::kAccessDenied) << name;
    struct stat st;
    ASSERT_EQ(stat(host_.Path("PIPE.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    EXPECT_EQ(host_.ReadFile("NEW.TXT"), "list");
  }
}

TEST_F(PosixFileSystemTest, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo(host_.Path("PIPE.CFG").c_str(), 0600), 0);
  // A link brings in a device without the root rights that making a device node would take, and
  // shows that the check looks at the link's target.
  ASSERT_EQ(symlink("/dev/zero", host_.Path("ZERO.HDR").c_str()), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = host_.Path("SOCK.LOG");
  // sun_path is a short fixed array. The strict comparison leaves room for the closing null,
  // without which the strcpy below would run past the end.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"PIPE.CFG", "a FIFO"}, {"ZERO.HDR", "a device"}, {"SOCK.LOG", "a socket"}};
  const OpenMode modes[] = {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kAppend,
                            OpenMode::kCreate};
  for (const Case& c : cases) {
    // Standard error is captured for each open separately, so the message must come every time: 3
    // names in 4 modes make 12 reports.
    for (OpenMode mode : modes) {
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(OpenCode(c.name, mode), dos::kAccessDenied) << c.name;
      std::string said = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find(std::string(c.name) + ": not a regular file"), std::string::npos)
          << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
  }
  close(listener);
}

TEST_F(PosixFileSystemTest, IdentifyResolvesCaseAndLinks) {
  host_.WriteFile("ra/FILES.RA", "x");
  ASSERT_EQ(symlink(host_.Path("ra/FILES.RA").c_str(), host_.Path("LINK.TXT").c_str()), 0);
  FileIdentity board, by_case, by_link, missing;
  ASSERT_EQ(files().Identify("RA\\FILES.RA", &board), 0);
  ASSERT_EQ(files().Identify("ra/files.ra", &by_case), 0);
  ASSERT_EQ(files().Identify("LINK.TXT", &by_link), 0);
  // A missing file is identified with code 0 and kind kMissing, not with an error.
  ASSERT_EQ(files().Identify("RA\\NEW.TXT", &missing), 0);
  EXPECT_EQ(board.kind, FileIdentity::Kind::kRegular);
  EXPECT_TRUE(by_case.SameFileAs(board));
  EXPECT_TRUE(by_link.SameFileAs(board));
  EXPECT_EQ(missing.kind, FileIdentity::Kind::kMissing);
  EXPECT_FALSE(missing.SameFileAs(board));
  // A missing file still gets a path to compare by: the directory is resolved to its real
  // spelling, ra for RA, and the last name is added as asked. CanonicalOf supplies the expected
  // directory, since the test directory may itself be reached through a link.
  EXPECT_EQ(missing.canonical_path, CanonicalOf("ra") + "/NEW.TXT");
}

}  // namespace
}  // namespace felm

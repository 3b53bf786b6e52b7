#ifndef FELM_PLATFORM_FILE_SYSTEM_H_
#define FELM_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace felm {

// What tells one state of a file from another: which file it is (device and
// inode), how long it is and when it was last written. Two stamps of the
// same file differ once anybody wrote to it, whatever locks they took.
struct FileStamp {
  bool exists = false;
  bool link = false;     // the name is a symbolic link (the stamp is the link's)
  bool regular = false;  // a regular file: no link, directory, device, FIFO or socket
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;  // nanoseconds since 1970

  bool SameFile(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode;
  }
  bool Unchanged(const FileStamp& other) const {
    return SameFile(other) && link == other.link && size == other.size &&
           mtime_ns == other.mtime_ns;
  }
};

// An open file. Every operation returns 0 or a DOS error code (dos_errors.h).
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to `size` bytes; *got receives the number read (0 at the end).
  virtual int Read(void* buffer, size_t size, size_t* got) = 0;
  // Writes all bytes; a short write (disk full) is kDiskWriteError.
  virtual int Write(const void* data, size_t size) = 0;
  virtual int Seek(int64_t offset) = 0;
  virtual int Size(int64_t* size) = 0;
  // Flushes the file's data to the disk (a copy that must survive a crash).
  virtual int Sync() = 0;
  // Asks the host to start writing the bytes at [offset, offset + size) to
  // the disk now, without waiting for them. Only a hint: nothing fails, and
  // a host without it does nothing.
  virtual void StartWriteBack(int64_t /*offset*/, int64_t /*size*/) {}
  virtual int Close() = 0;
  // The open file's stamp; kInvalidFunction (1) where the host cannot tell.
  // The first one after an open with a sharing mode, before any write, is
  // the file as the open found it with its lock, the moment its Size()
  // tells of too.
  virtual int Stamp(FileStamp* /*stamp*/) { return 1; }
};

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write
  kCreate,     // create or empty, read and write
  kAppend,     // existing file, every write goes to its end in one piece
  // A new file, read and write: fails with kFileExists when the name exists
  // in any form, a symbolic link included, so that nothing planted at the
  // name can redirect what is written (temporary lists).
  kCreateNew,
  kCreatePrivate,  // as kCreateNew, readable and writable by the owner only
  // Existing file, or a new empty one; read and write, never emptied. An
  // existing case variant of the name is the existing file: a second file
  // for one DOS name is never made.
  kOpenOrCreate,
  // Create or empty, read and write, with the last component of the name
  // taken as written: no case variant of it is looked for. Only for work
  // files whose names only this program makes and whose every case variant
  // it removed before (the compaction lists its directories at its start),
  // where the look would read the whole directory for every new name.
  kCreateAsNamed,
};

// A directory opened once, in which files and directories are made by
// names relative to it: whatever is renamed, or linked, on the path to it
// meanwhile, they are made in this directory. A name is one component, as
// the program makes it (no separator, no case variant looked for), and a
// name that exists in any form, a symbolic link included, is never opened
// in its place. Every operation returns 0 or a DOS error code.
class DirectoryHandle {
 public:
  virtual ~DirectoryHandle() = default;
  // The new file `name`, read and write; kFileExists when the name exists.
  virtual int CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) = 0;
  // The existing plain file `name`, read only; a link is not followed.
  virtual int OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) = 0;
  // Makes the new directory `name` in this one and opens it.
  virtual int MakeDirectory(const std::string& name,
                            std::unique_ptr<DirectoryHandle>* directory) = 0;
  // Opens the existing directory `name` in this one; a link is not
  // followed. 1 (invalid function) where the host cannot.
  virtual int OpenDirectory(const std::string& /*name*/,
                            std::unique_ptr<DirectoryHandle>* directory) {
    directory->reset();
    return 1;
  }
  // Gives this directory the new name `name` for the file `name` of
  // `from` (a hard link), a link not followed. It stays only when it is a
  // plain file of the run's own user (or of the user the tree's files go
  // to) with the size and modification time of `expected`; otherwise it
  // is taken away again and the answer is kAccessDenied; kFileNotFound
  // when `from` has no such name. kNotSameDevice or 1 (invalid function):
  // the host refused the link (another file system, no links there, too
  // many links), or has no links at all.
  virtual int LinkFrom(DirectoryHandle& /*from*/, const std::string& /*name*/,
                       const FileStamp& /*expected*/) {
    return 1;
  }
  // As LinkFrom, with a copy of the bytes in a new file instead of a
  // link; *made receives the copy's stamp.
  virtual int CopyFrom(DirectoryHandle& /*from*/, const std::string& /*name*/,
                       const FileStamp& /*expected*/, FileStamp* /*made*/) {
    return 1;
  }
  // The host's descriptor of the directory, -1 where there is none: for
  // LinkFrom and CopyFrom through wrappers.
  virtual int HostDescriptor() const { return -1; }
  virtual int Delete(const std::string& name) = 0;
  // Removes the directory `name` and everything below it; links are
  // removed, never followed.
  virtual int RemoveTree(const std::string& name) = 0;
  // Removes everything in this directory, through the handle, and then the
  // name it was made as, which goes only when it still names an empty
  // directory: a tree moved away meanwhile is emptied where it went, and
  // whatever was put in its place is left alone.
  virtual int RemoveWhole() = 0;
  // For a directory that FileSystem::MakePrivateDirectory made, just before
  // it is published: gives it the owner, group and mode of its model's
  // directory, else the mode a directory made in its place would have had
  // (0755 less the umask) and, where the run may give files away, the owner
  // and group of the directory that holds it. kAccessDenied when
  // its name names another directory by now (nothing is changed then).
  virtual int OpenToReaders() = 0;
  // Whether several threads may call it at once.
  virtual bool ThreadSafe() const { return false; }
  // The DOS name of the directory (the made directory's name, then "/" and
  // each subdirectory's), for messages.
  virtual const std::string& name() const = 0;
};

// What a tree made in a private directory takes over from the one it is
// to replace, as a replaced list keeps the old one's owner, group and
// mode: its directories those of `directory`, its files those of `file`
// (DOS names; each only when it is there, a directory or a plain file as
// named, no link). Where the process may not give a file its owner it
// gives the group alone, where it may; what is not taken over is as the
// run makes it: the mode the umask leaves.
struct TreeModel {
  std::string directory;
  std::string file;
};

// DOS sharing modes, kept on the host as advisory locks on the whole file
// (open file description locks) that last until the handle is closed.
enum class ShareMode {
  kCompatibility,  // no lock
  kDenyWrite,      // shared lock: other readers may come, no writer
  kDenyAll,        // exclusive lock; needs a mode with write access
};

// What a name stands for on the host, to tell whether two names are the same
// file and whether a name is a plain file at all.
struct FileIdentity {
  enum class Kind { kMissing, kRegular, kDirectory, kOther };  // kOther: device, FIFO, socket
  Kind kind = Kind::kMissing;
  // Device and inode of an existing file; both 0 when the host cannot tell.
  uint64_t device = 0;
  uint64_t inode = 0;
  // Size and modification time (nanoseconds since 1970) of an existing
  // file; both 0 when the host cannot tell. With device and inode they tell
  // whether a file was written since it was last looked at.
  int64_t size = 0;
  int64_t modified_ns = 0;
  // The host path with case variants, drives and symbolic links resolved
  // (for a missing file: its resolved directory and the name as written).
  std::string canonical_path;

  // The same canonical path (its last component compared as DOS does,
  // ignoring case, for files not made yet) or the same existing file.
  bool SameFileAs(const FileIdentity& other) const;
};

// The DOS file services on the host. Names are DOS names: "\" or "/" as
// separators, an optional drive letter, case-insensitive components.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) = 0;
  // Open with a sharing mode: a lock another open holds fails with
  // kSharingViolation (32). The handle then stands for the file the name
  // names once the lock is held, never for one renamed away meanwhile.
  // A file system without locks (a test double) opens without one.
  virtual int OpenShared(const std::string& name, OpenMode mode, ShareMode /*share*/,
                         std::unique_ptr<FileHandle>* file) {
    return Open(name, mode, file);
  }
  // As OpenShared, but a name whose last component is a symbolic link is
  // not opened, nor created through (kAccessDenied, with the reason on the
  // standard error); links among the directories on the way are followed.
  // For the file base's own files: whoever may write in its directories
  // could point a link there anywhere. A file system without links opens
  // as OpenShared does.
  virtual int OpenSharedNoLink(const std::string& name, OpenMode mode, ShareMode share,
                               std::unique_ptr<FileHandle>* file) {
    return OpenShared(name, mode, share, file);
  }
  // Makes the directory's entries (created and renamed names) durable; a
  // file system that keeps nothing on disk has nothing to do.
  virtual int SyncDirectory(const std::string& /*name*/) { return 0; }
  // Makes everything written to the file system that holds `name` durable:
  // the data of every file and every directory entry, in one round.
  virtual int SyncFileSystem(const std::string& /*name*/) { return 0; }
  // The names in the directory `name` (without "." and ".."), as the disk
  // spells them. A file system that cannot list answers 1 (invalid
  // function).
  virtual int ListDirectory(const std::string& /*name*/, std::vector<std::string>* entries) {
    entries->clear();
    return 1;
  }
  // How many files the process may have open at once; -1 when unknown.
  virtual int64_t OpenFileLimit() { return -1; }
  // Free bytes of the file system that holds `name`; -1 when unknown.
  virtual int64_t FreeBytesAt(const std::string& /*name*/) { return DiskFreeBytes(0); }
  // The stamp of the name itself, a symbolic link not followed; a missing
  // file answers 0 with stamp->exists false. kInvalidFunction (1) where the
  // host cannot tell.
  virtual int Stamp(const std::string& /*name*/, FileStamp* stamp) {
    *stamp = FileStamp{};
    return 1;
  }
  // As Stamp, for a name whose last component was just read from its
  // directory's listing, spelled as the disk spells it: no case variant is
  // looked for, which saves a look at the disk per name.
  virtual int StampAsListed(const std::string& name, FileStamp* stamp) {
    return Stamp(name, stamp);
  }
  // REQUIRES: attributes != nullptr. Fills the DOS attribute byte.
  virtual int GetAttributes(const std::string& name, unsigned char* attributes) = 0;
  virtual int Delete(const std::string& name) = 0;
  // DOS rename: fails with kAccessDenied when `to` exists and with
  // kNotSameDevice across file systems.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Renames `from` over `to`, replacing it in one step (publishing a list).
  virtual int Replace(const std::string& from, const std::string& to) = 0;
  // As Replace, for names whose last components are spelled as the disk
  // spells them (a work file made under its name, an area file as its
  // directory's listing spells it): no case variant is looked for.
  virtual int ReplaceAsListed(const std::string& from, const std::string& to) {
    return Replace(from, to);
  }
  // Directories of a whole published tree (the web site). Each answers 1
  // (invalid function) on a file system that cannot do it.
  // Makes the new directory `name` private to the run (mode 0700, the run's
  // own user, whoever owns the directory that holds it) and opens it; the
  // tree is then made through the handle. Fails with kAccessDenied when the
  // name exists in any form, and when the run is root's and the directory
  // that holds `name` may be written by other users (RootInOpenDirectory).
  // The tree follows `model` (TreeModel).
  virtual int MakePrivateDirectory(const std::string& /*name*/, const TreeModel& /*model*/,
                                   std::unique_ptr<DirectoryHandle>* directory) {
    directory->reset();
    return 1;
  }
  // Opens the existing directory `name` (a published site), its last
  // component not followed when it is a link; 1 where the host cannot.
  virtual int OpenDirectory(const std::string& /*name*/,
                            std::unique_ptr<DirectoryHandle>* directory) {
    directory->reset();
    return 1;
  }
  // Whether the run has the power of root while the directory that holds
  // `name` may be written by users other than its owner (group or others
  // may write, without the sticky bit): any of them could then put a link
  // in place of a name the run made there, and have root write where they
  // may not. A file system without users says false.
  virtual bool RootInOpenDirectory(const std::string& /*name*/) { return false; }
  // Swaps the directories (or a directory and a missing name: then a plain
  // rename of `from` to `to`) in one step, so that a reader of `to` sees
  // either the old tree or the new one, never a mixture.
  virtual int ExchangeDirectory(const std::string& /*from*/, const std::string& /*to*/) {
    return 1;
  }
  // Removes the directory `name` and everything below it. Symbolic links
  // are removed, never followed.
  virtual int RemoveTree(const std::string& /*name*/) { return 1; }
  // Free bytes of a drive (0 the current drive, 1 A:, 2 B:, ...); -1 for an
  // invalid drive.
  virtual int64_t DiskFreeBytes(int drive) = 0;
  // The host path a DOS name stands for (for messages and child programs).
  virtual std::string HostPath(const std::string& name) = 0;
  // Whether the run's user may write `name` (a file, or a directory to
  // create files in), asked without writing: 0, kAccessDenied, or another
  // DOS code when it cannot be told (a missing file is 0: creating it is
  // its directory's matter). A file system without permissions says 0.
  virtual int CheckWriteAccess(const std::string& /*name*/) { return 0; }
  // "D:" when `name` lies on a drive that no host directory stands for
  // (HostPath can then only guess); empty otherwise.
  virtual std::string UnmappedDrive(const std::string& /*name*/) { return ""; }
  // What the name stands for. Returns 0 (also for a missing file) or the DOS
  // code of a name that cannot be resolved. The default knows only what
  // GetAttributes and HostPath tell.
  virtual int Identify(const std::string& name, FileIdentity* identity);
  // Takes the lock that keeps a second run off the board: an exclusive lock
  // on the file `name`, created when missing and never removed. 0 with the
  // lock held until *lock is destroyed; kLockViolation when another run
  // holds it; another code when the file cannot be opened.
  virtual int TakeRunLock(const std::string& name, std::unique_ptr<FileHandle>* lock) {
    (void)name;
    lock->reset();
    return 1;  // invalid function: this file system has no locks
  }
  // Whether another run holds the run lock on `name`, asked without
  // creating the file or taking a lock: a file that does not exist is not
  // held.
  virtual bool RunLockHeld(const std::string& /*name*/) { return false; }
  // Whether several threads may call this file system at once; one that
  // cannot is shared through SerializedFileSystem.
  virtual bool ThreadSafe() const { return false; }
};

}  // namespace felm

#endif  // FELM_PLATFORM_FILE_SYSTEM_H_

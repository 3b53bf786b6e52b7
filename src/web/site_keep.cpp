#include "web/site_keep.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "lists/boxes.h"
#include "platform/dos_errors.h"
#include "platform/program_image.h"

namespace felm {
namespace {

constexpr std::string_view kManifestFirstLine = "felm site files 1";

// `text` cut at every `separator`.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// A name of the site as the manifest holds it: components of printable
// bytes without spaces, none of them empty, "." or "..", none beginning
// with a dot (the run's own files).
bool IsSitePath(std::string_view path) {
  for (std::string_view part : Pieces(path, '/')) {
    if (part.empty() || part.front() == '.') return false;
    for (char c : part)
      if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
        return false;
  }
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T* value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// "s/e/3.js" -> "s/e" and "3.js"; "index.html" -> "" and "index.html".
void SplitSitePath(const std::string& path, std::string* directory, std::string* name) {
  size_t slash = path.rfind('/');
  *directory = slash == std::string::npos ? "" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinSitePath(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

// What a comparison reads of an old file at a time, at most, on each
// thread.
thread_local std::string compare_buffer;

// Reads `size` bytes of `file` into `out`; false when it has fewer.
bool ReadWhole(FileHandle* file, char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t got = 0;
    if (file->Read(out + done, size - done, &got) != 0 || got == 0) return false;
    done += got;
  }
  return true;
}

// A file of the new tree. When comparing, and the old site has a file of
// its name as the manifest records it, its bytes are compared with the old
// file's as they come, and nothing is written while they are the same: at
// its close the old file is taken over whole. From the first byte that
// differs it is made, with the old file's bytes up to there, and written
// as it comes. Otherwise it is made at once and written through.
class KeptFileHandle : public FileHandle {
 public:
  KeptFileHandle(SiteKeep* keep, DirectoryHandle* directory, std::string path, std::string name,
                 std::vector<KeptFile>* record)
      : keep_(keep),
        directory_(directory),
        path_(std::move(path)),
        name_(std::move(name)),
        record_(record) {}
  ~KeptFileHandle() override {
    if (target_) target_->Close();
    if (old_) old_->Close();
  }

  // Opens the old file to compare with, or makes the new one.
  int Start() {
    std::string directory, name;
    SplitSitePath(path_, &directory, &name);
    if (record_ == nullptr && keep_->OpenOldFile(directory, name, &old_, &old_record_))
      return dos::kOk;
    return Make();
  }
  int Read(void* buffer, size_t size, size_t* got) override {
    *got = 0;
    if (int code = Make()) return code;
    unsure_ = true;
    return target_->Read(buffer, size, got);
  }
  int Write(const void* data, size_t size) override {
    if (closed_) return dos::kInvalidHandle;
    if (old_ && Same(data, size)) {
      size_ += static_cast<int64_t>(size);
      return dos::kOk;
    }
    if (int code = Make()) return code;
    size_ += static_cast<int64_t>(size);
    return target_->Write(data, size);
  }
  int Seek(int64_t offset) override {
    if (int code = Make()) return code;
    unsure_ = true;
    return target_->Seek(offset);
  }
  int Size(int64_t* size) override {
    if (int code = Make()) return code;
    return target_->Size(size);
  }
  int Sync() override {
    if (int code = Make()) return code;
    return target_->Sync();
  }
  void StartWriteBack(int64_t offset, int64_t size) override {
    if (target_) target_->StartWriteBack(offset, size);
  }
  int Stamp(FileStamp* stamp) override {
    if (!target_) return dos::kInvalidFunction;
    return target_->Stamp(stamp);
  }
  int Close() override {
    if (closed_) return dos::kOk;
    closed_ = true;
    if (old_ && size_ == old_record_.size) {
      std::string directory, name;
      SplitSitePath(path_, &directory, &name);
      if (keep_->TakeOverFile(directory, directory_, name, old_record_)) {
        old_->Close();
        old_.reset();
        return dos::kOk;
      }
    }
    int code = Make();
    if (code != 0) return code;
    FileStamp stamp;
    int stamped = target_->Stamp(&stamp);
    code = target_->Close();
    target_.reset();
    if (code != 0) return code;
    keep_->CountWritten();
    if (stamped != 0 || unsure_) return dos::kOk;  // not known well enough to be taken over
    KeptFile file{path_, size_, stamp.mtime_ns};
    if (record_ != nullptr) {
      record_->push_back(std::move(file));
    } else {
      keep_->AddFile(std::move(file));
    }
    return dos::kOk;
  }

 private:
  // Whether the next `size` bytes of the old file are `data`.
  bool Same(const void* data, size_t size) {
    if (size_ + static_cast<int64_t>(size) > old_record_.size) return false;
    if (compare_buffer.size() < size) compare_buffer.resize(size);
    return ReadWhole(old_.get(), compare_buffer.data(), size) &&
           std::memcmp(compare_buffer.data(), data, size) == 0;
  }
  // Makes the file, with the old file's bytes so far when it was being
  // compared.
  int Make() {
    if (target_) return dos::kOk;
    if (make_failure_ != 0) return make_failure_;
    int code = directory_->CreateFile(name_, &target_);
    if (code == 0 && old_) {
      int64_t left = size_;
      constexpr size_t kPiece = 64 * 1024;
      if (compare_buffer.size() < kPiece) compare_buffer.resize(kPiece);
      code = old_->Seek(0);
      while (code == 0 && left > 0) {
        size_t piece = static_cast<size_t>(std::min<int64_t>(left, kPiece));
        code = ReadWhole(old_.get(), compare_buffer.data(), piece)
                   ? target_->Write(compare_buffer.data(), piece)
                   : dos::kDiskReadError;
        left -= static_cast<int64_t>(piece);
      }
    }
    if (old_) {
      old_->Close();
      old_.reset();
    }
    if (code != 0) {
      if (target_) target_->Close();
      target_.reset();
      make_failure_ = code;
    }
    return code;
  }

  SiteKeep* keep_;
  DirectoryHandle* directory_;
  std::string path_;
  std::string name_;
  std::vector<KeptFile>* record_;
  std::unique_ptr<FileHandle> target_;
  std::unique_ptr<FileHandle> old_;  // while the bytes are the old file's
  KeptFile old_record_;
  int64_t size_ = 0;
  bool closed_ = false;
  bool unsure_ = false;
  int make_failure_ = 0;
};

// A directory of the new tree whose files are KeptFileHandles: compared
// with the old site's (`record` null) or recorded for an area.
class KeptDirectory : public DirectoryHandle {
 public:
  KeptDirectory(SiteKeep* keep, DirectoryHandle* target, std::unique_ptr<DirectoryHandle> owned,
                std::string path, std::vector<KeptFile>* record)
      : keep_(keep),
        target_(target),
        owned_(std::move(owned)),
        path_(std::move(path)),
        record_(record) {}

  int CreateFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    file->reset();
    if (!name.empty() && name.front() == '.') return target_->CreateFile(name, file);
    auto kept =
        std::make_unique<KeptFileHandle>(keep_, target_, JoinSitePath(path_, name), name, record_);
    if (int code = kept->Start()) return code;
    *file = std::move(kept);
    return dos::kOk;
  }
  int OpenFile(const std::string& name, std::unique_ptr<FileHandle>* file) override {
    return target_->OpenFile(name, file);
  }
  int MakeDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    std::unique_ptr<DirectoryHandle> made;
    int code = target_->MakeDirectory(name, &made);
    if (code != 0 || name.empty() || name.front() == '.' || record_ != nullptr) {
      *directory = std::move(made);
      return code;
    }
    DirectoryHandle* raw = made.get();
    *directory = std::make_unique<KeptDirectory>(keep_, raw, std::move(made),
                                                 JoinSitePath(path_, name), nullptr);
    return code;
  }
  int OpenDirectory(const std::string& name, std::unique_ptr<DirectoryHandle>* directory) override {
    return target_->OpenDirectory(name, directory);
  }
  int LinkFrom(DirectoryHandle& from, const std::string& name,
               const FileStamp& expected) override {
    return target_->LinkFrom(from, name, expected);
  }
  int CopyFrom(DirectoryHandle& from, const std::string& name, const FileStamp& expected,
               FileStamp* made) override {
    return target_->CopyFrom(from, name, expected, made);
  }
  int HostDescriptor() const override { return target_->HostDescriptor(); }
  int Delete(const std::string& name) override { return target_->Delete(name); }
  int RemoveTree(const std::string& name) override { return target_->RemoveTree(name); }
  int RemoveWhole() override { return target_->RemoveWhole(); }
  int OpenToReaders() override { return target_->OpenToReaders(); }
  bool ThreadSafe() const override { return target_->ThreadSafe(); }
  const std::string& name() const override { return target_->name(); }

 private:
  SiteKeep* keep_;
  DirectoryHandle* target_;
  std::unique_ptr<DirectoryHandle> owned_;
  std::string path_;
  std::vector<KeptFile>* record_;
};

}  // namespace

const WideSum& ProgramSum() {
  static const WideSum sum = [] {
    WideSumBuilder builder;
    builder.AddText(kProgramVersion);
    // Without its image the sum would be the version's alone, which two
    // builds of one version share: such a program takes over nothing.
    if (!ReadProgramImage([&](const char* data, size_t size) { builder.AddBytes(data, size); })) {
      static int unique;
      builder.AddNumber(reinterpret_cast<uintptr_t>(&unique));
      builder.AddText("no image");
    }
    return builder.Sum();
  }();
  return sum;
}

bool KeptFiles::Seal() {
  std::stable_sort(files_.begin(), files_.end(),
                   [](const KeptFile& a, const KeptFile& b) { return a.path < b.path; });
  // Of the records of one path the last put stays.
  bool unique = true;
  size_t kept = 0;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (i + 1 < files_.size() && files_[i + 1].path == files_[i].path) {
      unique = false;
      continue;
    }
    if (kept != i) files_[kept] = std::move(files_[i]);
    ++kept;
  }
  files_.resize(kept);
  sealed_ = true;
  return unique;
}

void KeptFiles::Drop(const std::vector<std::string_view>& paths) {
  files_.erase(std::remove_if(files_.begin(), files_.end(),
                              [&](const KeptFile& file) {
                                return std::binary_search(paths.begin(), paths.end(),
                                                          std::string_view(file.path));
                              }),
               files_.end());
}

const KeptFile* KeptFiles::Find(std::string_view path) const {
  auto found = std::lower_bound(files_.begin(), files_.end(), path,
                                [](const KeptFile& file, std::string_view p) { return file.path < p; });
  return found != files_.end() && found->path == path ? &*found : nullptr;
}

void SiteManifest::Emit(const std::function<void(std::string_view)>& sink) const {
  constexpr size_t kPiece = 64 * 1024;
  std::string text(kManifestFirstLine);
  text += '\n';
  size_t lines = 1;
  auto line_done = [&] {
    text += '\n';
    ++lines;
    if (text.size() >= kPiece) {
      sink(text);
      text.clear();
    }
  };
  // The files, and the areas' files (which `files` need not hold), by path.
  std::vector<const KeptFile*> all;
  all.reserve(files.size());
  for (const KeptFile& file : files) all.push_back(&file);
  for (const auto& [number, area] : areas) {
    for (const KeptFile& file : area.files) all.push_back(&file);
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const KeptFile* a, const KeptFile* b) { return a->path < b->path; });
  for (size_t i = 0; i < all.size(); ++i) {
    const KeptFile& file = *all[i];
    if (!IsSitePath(file.path) || (i > 0 && all[i - 1]->path == file.path)) continue;
    text.append("file ").append(file.path).append(" ").append(std::to_string(file.size));
    text.append(" ").append(std::to_string(file.mtime_ns));
    line_done();
  }
  for (const auto& [number, area] : areas) {
    bool whole = true;
    for (const KeptFile& file : area.files) whole = whole && IsSitePath(file.path);
    if (!whole) continue;
    text.append("area ").append(std::to_string(number)).append(" ").append(area.input.Hex());
    for (const KeptFile& file : area.files) text.append(" ").append(file.path);
    line_done();
  }
  // The count of the lines before it: a manifest cut short is known as such.
  text.append("end ").append(std::to_string(lines)).append("\n");
  sink(text);
}

std::string SiteManifest::Text() const {
  std::string text;
  Emit([&](std::string_view piece) { text.append(piece); });
  return text;
}

bool SiteManifest::Parse(std::string_view text) {
  files.clear();
  areas.clear();
  bool ended = false;
  bool sealed = false;
  size_t lines = 0;
  size_t start = 0;
  bool ok = true;
  while (ok && start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      ok = false;
      break;
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (ended) {
      ok = false;
      break;
    }
    if (lines == 0) {
      ok = line == kManifestFirstLine;
      ++lines;
      continue;
    }
    std::vector<std::string_view> fields = Pieces(line, ' ');
    if (fields[0] == "file" && fields.size() == 4) {
      KeptFile file;
      file.path = std::string(fields[1]);
      // The files come before the areas.
      ok = !sealed && IsSitePath(file.path) && ParseNumber(fields[2], &file.size) &&
           file.size >= 0 && ParseNumber(fields[3], &file.mtime_ns);
      if (ok) files.Put(std::move(file));
    } else if (fields[0] == "area" && fields.size() >= 3) {
      // A path twice is no manifest of ours.
      const bool unique = sealed || files.Seal();
      sealed = true;
      uint32_t number = 0;
      Area area;
      ok = unique && ParseNumber(fields[1], &number) && WideSum::FromHex(fields[2], &area.input) &&
           areas.count(number) == 0;
      for (size_t i = 3; ok && i < fields.size(); ++i) {
        const KeptFile* found = files.Find(fields[i]);
        ok = found != nullptr;
        if (ok) area.files.push_back(*found);
      }
      if (ok) areas.emplace(number, std::move(area));
    } else if (fields[0] == "end" && fields.size() == 2) {
      const bool unique = sealed || files.Seal();
      sealed = true;
      size_t count = 0;
      ok = unique && ParseNumber(fields[1], &count) && count == lines;
      ended = true;
    } else {
      ok = false;
    }
    ++lines;
  }
  if (!ok || !ended) {
    files.clear();
    areas.clear();
    return false;
  }
  return true;
}

void SiteKeep::OpenOld(FileSystem* files, const std::string& target, std::string_view marker) {
  std::lock_guard<std::mutex> hold(mutex_);
  old_top_.reset();
  old_ = SiteManifest();
  std::unique_ptr<DirectoryHandle> top;
  if (files->OpenDirectory(target, &top) != 0) return;
  std::unique_ptr<FileHandle> file;
  if (top->OpenFile(std::string(marker), &file) != 0) return;
  file->Close();
  if (top->OpenFile(std::string(kManifest), &file) != 0) return;
  // A manifest is a line or two a file: far larger is not one of ours.
  constexpr int64_t kLargest = 256 * 1024 * 1024;
  int64_t size = 0;
  if (file->Size(&size) != 0 || size <= 0 || size > kLargest) return;
  std::string text(static_cast<size_t>(size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    size_t got = 0;
    if (file->Read(&text[done], text.size() - done, &got) != 0 || got == 0) return;
    done += got;
  }
  file->Close();
  if (!old_.Parse(text)) return;
  // An area's files are taken over by its sum alone (ReuseArea), never
  // compared by name: only the other files stay among the old ones.
  std::vector<std::string_view> area_paths;
  for (const auto& [number, area] : old_.areas) {
    for (const KeptFile& file : area.files) area_paths.push_back(file.path);
  }
  std::sort(area_paths.begin(), area_paths.end());
  old_.files.Drop(area_paths);
  old_top_ = std::move(top);
}

std::unique_ptr<DirectoryHandle> SiteKeep::Comparing(DirectoryHandle* directory) {
  return std::make_unique<KeptDirectory>(this, directory, nullptr, "", nullptr);
}

std::unique_ptr<DirectoryHandle> SiteKeep::Recording(DirectoryHandle* top,
                                                     std::vector<KeptFile>* made) {
  return std::make_unique<KeptDirectory>(this, top, nullptr, "", made);
}

bool SiteKeep::OldArea(uint32_t area, WideSum* sum) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto found = old_.areas.find(area);
  if (found == old_.areas.end()) return false;
  *sum = found->second.input;
  return true;
}

DirectoryHandle* SiteKeep::OldDirectory(const std::string& path) {
  if (!old_top_) return nullptr;
  if (path.empty()) return old_top_.get();
  auto found = old_directories_.find(path);
  if (found != old_directories_.end()) return found->second.get();
  std::string parent, name;
  SplitSitePath(path, &parent, &name);
  DirectoryHandle* holder = OldDirectory(parent);
  std::unique_ptr<DirectoryHandle> opened;
  if (holder != nullptr && holder->OpenDirectory(name, &opened) != 0) opened.reset();
  DirectoryHandle* result = opened.get();
  old_directories_[path] = std::move(opened);
  return result;
}

bool SiteKeep::TakeOver(DirectoryHandle* old_directory, DirectoryHandle* directory,
                        const std::string& name, const KeptFile& old, KeptFile* now) {
  FileStamp expected;
  expected.size = old.size;
  expected.mtime_ns = old.mtime_ns;
  *now = old;
  int code = directory->LinkFrom(*old_directory, name, expected);
  if (code == 0) {
    std::lock_guard<std::mutex> hold(mutex_);
    ++linked_;
    return true;
  }
  // Only a link the host refused is worth a copy; a file gone, or not the
  // one the manifest knows, is written anew.
  if (code != dos::kNotSameDevice && code != dos::kInvalidFunction) return false;
  FileStamp made;
  if (directory->CopyFrom(*old_directory, name, expected, &made) != 0) return false;
  now->mtime_ns = made.mtime_ns;
  std::lock_guard<std::mutex> hold(mutex_);
  ++copied_;
  return true;
}

bool SiteKeep::OpenOldFile(const std::string& path, const std::string& name,
                           std::unique_ptr<FileHandle>* file, KeptFile* old) {
  file->reset();
  DirectoryHandle* old_directory = nullptr;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    const KeptFile* found = old_.files.Find(JoinSitePath(path, name));
    if (found == nullptr) return false;
    *old = *found;
    old_directory = OldDirectory(path);
  }
  if (old_directory == nullptr || old_directory->OpenFile(name, file) != 0) return false;
  // Only the file the manifest knows; the run's user's, as LinkFrom takes
  // it, is asked there.
  FileStamp stamp;
  if ((*file)->Stamp(&stamp) != 0 || !stamp.regular || stamp.size != old->size ||
      stamp.mtime_ns != old->mtime_ns) {
    (*file)->Close();
    file->reset();
    return false;
  }
  return true;
}

bool SiteKeep::TakeOverFile(const std::string& path, DirectoryHandle* directory,
                            const std::string& name, const KeptFile& old) {
  DirectoryHandle* old_directory = nullptr;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    old_directory = OldDirectory(path);
  }
  KeptFile now;
  if (old_directory == nullptr || !TakeOver(old_directory, directory, name, old, &now))
    return false;
  AddFile(std::move(now));
  return true;
}

bool SiteKeep::ReuseArea(uint32_t area, DirectoryHandle* top, std::vector<KeptFile>* made) {
  std::vector<KeptFile> old_files;
  DirectoryHandle* old_directory = nullptr;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = old_.areas.find(area);
    if (found == old_.areas.end()) return false;
    old_files = found->second.files;
    old_directory = OldDirectory("");
  }
  if (old_directory == nullptr) return false;
  size_t first = made->size();
  for (const KeptFile& old : old_files) {
    KeptFile now;
    // An area's files lie in the top directory.
    bool taken = old.path.find('/') == std::string::npos &&
                 TakeOver(old_directory, top, old.path, old, &now);
    if (!taken) {
      for (size_t i = first; i < made->size(); ++i) top->Delete((*made)[i].path);
      made->resize(first);
      return false;
    }
    made->push_back(std::move(now));
  }
  return true;
}

void SiteKeep::AddArea(uint32_t area, const WideSum& input, std::vector<KeptFile> files) {
  std::lock_guard<std::mutex> hold(mutex_);
  old_.areas.erase(area);
  SiteManifest::Area& entry = new_.areas[area];
  entry.input = input;
  entry.files = std::move(files);
}

void SiteKeep::AddFile(KeptFile file) {
  std::lock_guard<std::mutex> hold(mutex_);
  new_.files.Put(std::move(file));
}

int SiteKeep::WriteManifest(DirectoryHandle* top) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The old site's record is done with: its memory goes before the new
  // one's text is made.
  old_ = SiteManifest();
  new_.files.Seal();
  std::unique_ptr<FileHandle> file;
  int code = top->CreateFile(std::string(kManifest), &file);
  if (code != 0) return code;
  new_.Emit([&](std::string_view piece) {
    if (code == 0) code = file->Write(piece.data(), piece.size());
  });
  int closed = file->Close();
  return code != 0 ? code : closed;
}

}  // namespace felm

#include <algorithm>
#include <map>
#include <set>

#include "driver/check_steps.h"
#include "errors/error_texts.h"
#include "errors/host_place.h"
#include "radata/fdb.h"
#include "radata/files_ra.h"
#include "radata/layout.h"
#include "support/grouped_digits.h"
#include "support/text.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;

// The directories of the areas in `wanted`, from one reading of FILES.RA.
std::map<uint32_t, std::string> AreaDirectories(RunState& run, const std::set<uint32_t>& wanted) {
  std::map<uint32_t, std::string> directories;
  if (wanted.empty()) return directories;
  ForEachFileArea(*run.host.files, run.io, run.lists.board_directory,
                  [&](uint32_t number, const FileAreaRecord& area) {
                    if (wanted.count(number) != 0) {
                      std::string path = area.path;
                      if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
                      directories[number] = path;
                    }
                    return number < *wanted.rbegin();
                  });
  return directories;
}

// What a caller who downloads a listed file gets.
struct ListedFile {
  enum State { kRegular, kLeadsNowhere, kNotRegular, kUnknown } state = kUnknown;
  int64_t size = 0;  // kRegular
  std::string kind;  // kNotRegular: "a directory", ...
};

// `path` spelled as its directory's listing has it. A regular file is
// measured, and so is one a symbolic link leads to: the caller gets that
// file. A link that leads to no file (its target missing, or a loop) is as
// good as missing; a directory, device, FIFO or socket has no size to
// compare. One look at the disk for a regular file, two for anything else.
ListedFile LookAtListedFile(FileSystem& files, const std::string& path) {
  ListedFile file;
  FileStamp stamp;
  if (files.StampAsListed(path, &stamp) != 0 || !stamp.exists) return file;
  if (stamp.regular) {
    file.state = ListedFile::kRegular;
    file.size = stamp.size;
    return file;
  }
  FileIdentity identity;
  if (files.Identify(path, &identity) != 0) return file;
  const std::string link = stamp.link ? "a symbolic link to " : "";
  switch (identity.kind) {
    case FileIdentity::Kind::kRegular:
      file.state = ListedFile::kRegular;
      file.size = identity.size;
      break;
    case FileIdentity::Kind::kMissing:
      file.state = stamp.link ? ListedFile::kLeadsNowhere : ListedFile::kUnknown;
      break;
    case FileIdentity::Kind::kDirectory:
      file.state = ListedFile::kNotRegular;
      file.kind = link + "a directory";
      break;
    case FileIdentity::Kind::kOther:
      file.state = ListedFile::kNotRegular;
      file.kind = link + "a device, FIFO or socket";
      break;
  }
  return file;
}

std::string Bytes(int64_t size) {
  return GroupDigits(NumberText(size)) + (size == 1 ? " byte" : " bytes");
}

// Compares one area's directory with its header records; returns the
// number of findings, each told as a warning. Costs one listing of the
// directory, one stat per entry whose file is there and one per name no
// entry names.
int CompareArea(RunState& run, uint32_t number, const std::string& directory) {
  FileSystem& files = *run.host.files;
  const std::string area = "Area " + NumberText(number) + ": ";
  int findings = 0;
  auto find = [&](const std::string& text, const std::string& detail = "") {
    run.stops.Warning(area + text, detail);
    ++findings;
  };
  if (directory.empty()) {
    find("no directory in FILES.RA; its files are not compared");
    return findings;
  }
  std::vector<std::string> names;
  int code = files.ListDirectory(directory, &names);
  if (code != 0) {
    find("cannot read directory " + directory + ": " + std::string(ErrorText(code)),
         HostProblem(files, directory, code));
    return findings;
  }
  // DOS names: one file per name, whatever its case on the disk.
  std::map<std::string, std::string> on_disk;
  for (const std::string& name : names) on_disk.emplace(UpperCase(name), name);

  std::set<std::string> named;
  DosFile header(&files, &run.io);
  header.Assign(FdbHeaderPath(run.lists.file_base_directory, number));
  header.Reset();
  FdbHeader record;
  while (header.is_open() && header.ReadRecord(record.bytes.data(), record.bytes.size())) {
    if ((record.attribute() & hdr::kDeleted) != 0) continue;
    const std::string name = record.file_name();
    if (name.empty()) continue;  // a comment line
    const std::string key = UpperCase(name);
    if (!named.insert(key).second) continue;
    auto found = on_disk.find(key);
    if (found == on_disk.end()) {
      // An offline file is listed without being on the disk.
      if ((record.attribute() & hdr::kOffline) == 0)
        find(name + " is listed but missing from " + directory);
      continue;
    }
    const ListedFile file = LookAtListedFile(files, directory + found->second);
    switch (file.state) {
      case ListedFile::kRegular:
        if (file.size != record.size()) {
          find(name + " is listed with " + Bytes(record.size()) + " but the file has " +
               Bytes(file.size));
        }
        break;
      case ListedFile::kLeadsNowhere:
        if ((record.attribute() & hdr::kOffline) == 0) {
          find(name + " is listed but missing from " + directory + " (" + found->second +
               " there is a symbolic link that leads to no file)");
        }
        break;
      case ListedFile::kNotRegular:
        find(name + " is listed but " + directory + found->second + " is not a regular file (" +
             file.kind + ")");
        break;
      case ListedFile::kUnknown:
        break;
    }
  }
  if (header.is_open()) header.Close();
  run.io.Take();

  for (const auto& [key, name] : on_disk) {
    if (named.count(key) != 0) continue;
    FileIdentity identity;
    if (files.Identify(directory + name, &identity) != 0 ||
        identity.kind != FileIdentity::Kind::kRegular)
      continue;  // subdirectories and devices are no files of the area
    run.check->unlisted.push_back({number, name, directory, UpperCase(files.HostPath(directory + name))});
  }
  return findings;
}

}  // namespace

void CheckAreaFiles(RunState& run, const std::vector<ListedArea>& areas) {
  CheckState& state = *run.check;
  std::set<uint32_t> wanted;
  int64_t earlier = 0;
  for (const ListedArea& area : areas) {
    // An area listed by an earlier section was compared there.
    if (state.files_compared.count(area.number) != 0) {
      ++earlier;
      continue;
    }
    if (!AreaHeaderReadable(run.lists, area.number)) continue;
    wanted.insert(area.number);
  }
  std::map<uint32_t, std::string> directories = AreaDirectories(run, wanted);
  int64_t total = 0;
  for (const ListedArea& area : areas) {
    if (wanted.count(area.number) == 0 || !state.files_compared.insert(area.number).second)
      continue;
    run.stops.CheckInterrupt();
    int findings = CompareArea(run, area.number, directories[area.number]);
    if (findings == 0) continue;
    total += findings;
    run.warnings = true;
    state.report->Item("Area files", "area " + NumberText(area.number) + ": " +
                                         GroupDigits(NumberText(findings)) +
                                         (findings == 1 ? " finding" : " findings"));
  }
  if (wanted.empty()) {
    if (earlier > 0) state.report->Item("Files on disk", "compared in an earlier section");
    return;
  }
  const bool unlisted = std::any_of(state.unlisted.begin(), state.unlisted.end(),
                                    [&](const CheckState::UnlistedFile& file) {
                                      return wanted.count(file.area) != 0;
                                    });
  std::string compared = GroupDigits(NumberText(static_cast<int64_t>(wanted.size()))) +
                         (wanted.size() == 1 ? " area" : " areas") +
                         " compared with their "
                         "directories: ";
  std::string verdict;
  if (total == 0 && !unlisted) verdict = "all agree";
  else if (total != 0) verdict = GroupDigits(NumberText(total)) + (total == 1 ? " finding" : " findings");
  else verdict = "the entries agree";
  if (unlisted) verdict += "; the files no entry names follow after the last section";
  state.report->Item("Files on disk", compared + verdict);
}

void CheckUnlistedFiles(RunState& run) {
  CheckState& state = *run.check;
  // The areas in the order they were compared, each with its count.
  std::vector<std::pair<uint32_t, int64_t>> counts;
  for (const CheckState::UnlistedFile& file : state.unlisted) {
    // A list or archive the run moves here is the run's, not the area's,
    // whichever section moves it.
    if (state.moved_files.count(file.key) != 0) continue;
    run.stops.Warning("Area " + NumberText(file.area) + ": " + file.name + " in " +
                      file.directory + " is not listed");
    if (counts.empty() || counts.back().first != file.area) counts.emplace_back(file.area, 0);
    ++counts.back().second;
  }
  state.unlisted.clear();
  if (counts.empty()) {
    state.report->Item("Not listed", "none but the lists and archives the moves put there");
    return;
  }
  run.warnings = true;
  for (const auto& [area, count] : counts) {
    state.report->Item("Not listed", "area " + NumberText(area) + ": " +
                                         GroupDigits(NumberText(count)) +
                                         (count == 1 ? " file" : " files"));
  }
}

}  // namespace felm

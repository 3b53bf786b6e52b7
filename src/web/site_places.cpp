#include "web/site_places.h"

#include <map>
#include <utility>
#include <vector>

#include "lists/list_names.h"
#include "platform/dos_file.h"
#include "radata/files_ra.h"
#include "support/paths.h"
#include "support/text.h"

namespace felm {
namespace {

using Output = ListRunContext::SectionOutput;

// The directory a host path names as the disk resolves it: the nearest
// existing directory on the way with its links resolved and spelled as the
// disk spells it, the rest as written. A site is compared as it will be,
// before its directory exists.
std::string ResolvedDirectory(FileSystem& files, std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string tail;
  for (;;) {
    FileIdentity identity;
    if (files.Identify(path, &identity) == 0 && identity.kind != FileIdentity::Kind::kMissing &&
        !identity.canonical_path.empty()) {
      if (identity.canonical_path == "/") return tail.empty() ? "/" : tail;
      return identity.canonical_path + tail;
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return path + tail;
    tail = path.substr(slash) + tail;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

// The directory of a DOS directory name ("" the current directory).
std::string DirectoryNamed(FileSystem& files, const std::string& name) {
  return ResolvedDirectory(files, files.HostPath(name.empty() ? "." : name));
}

// The directory that holds the file a DOS name names.
std::string DirectoryOfFile(FileSystem& files, const std::string& name) {
  std::string path = files.HostPath(name);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return DirectoryNamed(files, "");
  return ResolvedDirectory(files, slash == 0 ? "/" : path.substr(0, slash));
}

// True when `path` lies below `top` (not at it); both resolved.
bool LiesBelow(const std::string& path, const std::string& top) {
  if (top == "/") return path.size() > 1 && path[0] == '/';
  return path.size() > top.size() && path[top.size()] == '/' && path.starts_with(top);
}

enum class Relation { kApart, kSame, kHolds, kInside };

// How the directory `first` stands to `second`, as DOS names compare.
Relation RelationOf(const std::string& first, const std::string& second) {
  std::string a = UpperCase(first);
  std::string b = UpperCase(second);
  if (a == b) return Relation::kSame;
  if (LiesBelow(b, a)) return Relation::kHolds;
  if (LiesBelow(a, b)) return Relation::kInside;
  return Relation::kApart;
}

// The lists and web copies the section writes, each with what it is.
std::vector<std::pair<std::string, std::string>> FilesOf(const RunSection& section) {
  std::vector<std::pair<std::string, std::string>> files;
  auto add = [&files](const char* what, const std::string& name) {
    if (!name.empty()) files.emplace_back(what, name);
  };
  add("allfiles list", section.output_allfiles);
  if (section.want_new_files) add("newfiles list", section.output_newfiles);
  add("allfiles page", section.html_allfiles);
  if (!section.want_new_files) return files;
  add("newfiles page", section.html_newfiles);
  add("feed", section.feed_newfiles);
  return files;
}

// Each directory FILES.RA names, with the first area that names it.
std::map<std::string, uint32_t> AreaDirectories(ListRunContext& context) {
  std::map<std::string, uint32_t> directories;
  ForEachFileArea(*context.files, *context.io, context.board_directory,
                  [&](uint32_t number, const FileAreaRecord& area) {
                    if (!area.path.empty()) directories.emplace(area.path, number);
                    return true;
                  });
  return directories;
}

// Compares the site with one directory after another; keeps the first
// reason it may not be written.
class SiteComparison {
 public:
  SiteComparison(FileSystem& files, const std::string& site)
      : site_(ResolvedDirectory(files, files.HostPath(site))) {}

  // `before` and `after` go round the directory's path in the reason. The
  // site may lie inside a directory of `may_lie_inside`: the switch and the
  // removal of the old site touch nothing beside it.
  void Against(const std::string& directory, const std::string& before, const std::string& after,
               bool may_lie_inside = false) {
    if (!why_.empty()) return;
    const std::string what = before + directory + after;
    switch (RelationOf(site_, directory)) {
      case Relation::kSame:
        why_ = "it is " + what;
        break;
      case Relation::kHolds:
        why_ = "it holds " + what;
        break;
      case Relation::kInside:
        if (!may_lie_inside) why_ = "it lies inside " + what;
        break;
      case Relation::kApart:
        break;
    }
  }
  const std::string& why() const { return why_; }

 private:
  std::string site_;
  std::string why_;
};

std::string OfSection(int section) { return " of section " + NumberText(section); }

}  // namespace

std::string SitePlaceProblem(ListRunContext& context, const RunSection& section) {
  FileSystem& files = *context.files;
  SiteComparison site(files, section.html_site);
  site.Against(DirectoryNamed(files, context.board_directory), "the board directory ", "");
  const std::string& base = context.file_base_directory;
  site.Against(DirectoryNamed(files, base), "the file base directory ", "");
  for (const char* kind : {"HDR", "IDX", "TXT"})
    site.Against(DirectoryNamed(files, base + kind), "the file base directory ", "");
  for (const auto& [path, number] : AreaDirectories(context))
    site.Against(DirectoryNamed(files, path), "the directory ",
                 " of file area " + NumberText(number));
  if (!context.system_log.empty())
    site.Against(DirectoryOfFile(files, context.system_log), "the directory ",
                 " of the activity log");
  // A later section's site in an earlier one's would replace it whole, in
  // the same run.
  for (const Output& output : context.earlier_outputs) {
    if (output.site)
      site.Against(DirectoryNamed(files, output.name), "the web site ", OfSection(output.section));
  }
  if (!context.config_file_name.empty()) {
    site.Against(DirectoryOfFile(files, context.config_file_name), "the directory ",
                 " of " + std::string(HostBaseName(files.HostPath(context.config_file_name))),
                 true);
  }
  for (const auto& [what, name] : FilesOf(section))
    site.Against(DirectoryOfFile(files, name), "the directory ", " of the " + what, true);
  for (const Output& output : context.earlier_outputs) {
    if (!output.site) {
      site.Against(DirectoryOfFile(files, output.name), "the directory ",
                   " of the " + output.what + OfSection(output.section), true);
    }
  }
  return site.why();
}

std::string InsideSiteProblem(ListRunContext& context, const RunSection& section,
                              const std::string& name) {
  FileSystem& files = *context.files;
  const std::string directory = DirectoryOfFile(files, name);
  auto inside = [&](const std::string& site, const std::string& after) {
    std::string resolved = DirectoryNamed(files, site);
    Relation relation = RelationOf(directory, resolved);
    if (relation != Relation::kSame && relation != Relation::kInside) return std::string();
    return "it lies inside the web site " + resolved + after;
  };
  std::string why;
  if (!section.html_site.empty()) why = inside(section.html_site, "");
  for (const Output& output : context.earlier_outputs) {
    if (why.empty() && output.site) why = inside(output.name, OfSection(output.section));
  }
  return why;
}

std::string RefusedOutputName(ListRunContext& context, const RunSection& section,
                              const std::string& name) {
  std::string why = RefusedListName(context, name);
  return why.empty() ? InsideSiteProblem(context, section, name) : why;
}

void NoteSectionOutputs(ListRunContext& context, const RunSection& section, int section_number) {
  for (auto& [what, name] : FilesOf(section))
    context.earlier_outputs.push_back(Output{section_number, what, name, false});
  if (!section.html_site.empty())
    context.earlier_outputs.push_back(Output{section_number, "web site", section.html_site, true});
}

}  // namespace felm

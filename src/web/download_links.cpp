/*
 * Turns a file of a board area into its download URL. The constructor splits each mapped directory
 * into upper-case components, AddArea matches an area's path against them and stores a URL prefix,
 * and Link adds the file's name to that prefix. ReadDownloadLinks runs the first two steps for a
 * whole board; areas under no mapping are left out, and Link gives "" for them.
 */
#include "web/download_links.h"

#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "radata/files_ra.h"
#include "support/paths.h"
#include "support/text.h"
#include "web/web_ids.h"

namespace felm {
namespace {

// Empty parts are dropped, so leading, doubled and trailing slashes don't matter: "/srv//files/"
// gives "srv" and "files".
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> components;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) components.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return components;
}

// A host name as a URL's path segment: CP437 to UTF-8, percent-encoded.
std::string Segment(std::string_view name) { return UrlPathSegment(Cp437ToUtf8(name)); }

}  // namespace

DownloadLinks::DownloadLinks(FileSystem* files, const std::vector<DownloadMapping>& mappings)
    : files_(files) {
  for (const DownloadMapping& mapping : mappings) {
    Mapping made;
    for (std::string& component : Components(files->HostPath(mapping.directory)))
      made.components.push_back(UpperCase(component));
    made.url = mapping.url;
    while (!made.url.empty() && made.url.back() == '/') made.url.pop_back();
    mappings_.push_back(std::move(made));
  }
}

void DownloadLinks::AddArea(uint32_t number, const std::string& area_path) {
  if (mappings_.empty() || area_path.empty()) return;
  std::vector<std::string> components = Components(files_->HostPath(area_path));
  const Mapping* best = nullptr;
  for (const Mapping& mapping : mappings_) {
    if (mapping.components.size() > components.size()) continue;
    // Only a strictly longer mapping replaces the best so far, so of two equally long matches the
    // first one listed stays.
    if (best != nullptr && mapping.components.size() <= best->components.size()) continue;
    bool under = true;
    // Whole components are compared, so a mapping of /srv/files doesn't take in /srv/files2.
    for (size_t i = 0; under && i < mapping.components.size(); ++i)
      under = UpperCase(components[i]) == mapping.components[i];
    if (under) best = &mapping;
  }
  if (best == nullptr) return;
  Place place;
  place.url = best->url + "/";
  // The components past the mapping keep the host's case. With a mapping of /srv/files, the area
  // /srv/files/Utils/Dos adds "Utils/Dos/" to the mapping's URL.
  for (size_t i = best->components.size(); i < components.size(); ++i)
    place.url.append(Segment(components[i])).append("/");
  place.directory = area_path;
  if (place.directory.back() != '\\' && place.directory.back() != '/') place.directory += '\\';
  areas_[number] = std::move(place);
}

std::string DownloadLinks::Link(uint32_t number, std::string_view file_name) const {
  auto found = areas_.find(number);
  if (found == areas_.end() || file_name.empty()) return "";
  const Place& place = found->second;
  // The host's spelling of the file, when it is there in another case.
  std::string path = files_->HostPath(place.directory + std::string(file_name));
  return place.url + Segment(HostBaseName(path));
}

DownloadLinks ReadDownloadLinks(FileSystem* files, IoStatus* io, const std::string& board_directory,
                                const std::vector<DownloadMapping>& mappings) {
  DownloadLinks links(files, mappings);
  // Without mappings no area could match, so the areas aren't read at all.
  if (mappings.empty()) return links;
  ForEachFileArea(*files, *io, board_directory, [&](uint32_t number, const FileAreaRecord& area) {
    links.AddArea(number, area.path);
    return true;
  });
  return links;
}

}  // namespace felm

/*
 * Turns host paths into the names a DOS board would write. ParseDosDrive fills a drive,
 * LiesOnDrive is the check to make before BoardName, and BoardEnvironment writes the mapping and
 * the board's own name as shell-readable lines. A host root of "/" is handled apart in LiesOnDrive
 * and BoardName, because its slash is also the separator before the first name.
 */
#include "boardgen/dos_drive.h"

#include <algorithm>
#include <filesystem>

namespace felm {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// 'value' for sh: a quote inside becomes '\''.
std::string ShellQuoted(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool ParseDosDrive(std::string_view text, DosDrive* drive) {
  if (text.size() < 3 || text[1] != '=') return false;
  const char letter = UpperAscii(text[0]);
  if (letter < 'A' || letter > 'Z') return false;
  std::string root =
      std::filesystem::absolute(std::string(text.substr(2))).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Set only once the whole text is accepted, so a refused text leaves the caller's drive as it
  // was.
  drive->letter = letter;
  drive->host_root = root;
  return true;
}

bool LiesOnDrive(const std::string& host_path, const DosDrive& drive) {
  if (drive.host_root == "/") return host_path.starts_with('/');
  if (!host_path.starts_with(drive.host_root)) return false;
  // The match must end at a name boundary: "/srv/dosca" starts with "/srv/dosc" but lies beside
  // it.
  return host_path.size() == drive.host_root.size() || host_path[drive.host_root.size()] == '/';
}

std::string BoardName(const std::string& host_path, const DosDrive& drive) {
  if (drive.letter == 0) return host_path;
  const size_t skip = drive.host_root == "/" ? 0 : drive.host_root.size();
  std::string rest = host_path.substr(skip);
  // The drive's root itself leaves nothing after the cut and must still give "C:\".
  if (!rest.starts_with('/')) rest.insert(rest.begin(), '/');
  std::replace(rest.begin(), rest.end(), '/', '\\');
  std::transform(rest.begin(), rest.end(), rest.begin(), UpperAscii);
  return std::string(1, drive.letter) + ":" + rest;
}

std::string DriveVariable(const DosDrive& drive) {
  return std::string("FELM_DRIVE_") + drive.letter;
}

std::string BoardEnvironment(const std::string& root, const DosDrive& drive) {
  std::string text;
  if (drive.letter != 0) text += DriveVariable(drive) + "=" + ShellQuoted(drive.host_root) + "\n";
  return text + "RA=" + ShellQuoted(BoardName(root, drive)) + "\n";
}

}  // namespace felm

#include "driver/startup.h"

#include "driver/config_search.h"
#include "platform/dos_errors.h"
#include "support/file_helpers.h"
#include "support/paths.h"
#include "support/probe.h"
#include "support/text.h"

namespace felm {
namespace {

constexpr const char* kRunLockName = "FELM.RUN";

void TakeRunLock(RunState& run);

// On the host the directory is not cut to a DOS length: a cut would name
// another directory.
std::string DirectoryWithSeparator(const std::string& text) {
  std::string directory = text;
  if (directory.empty() || !IsPathSeparator(directory.back())) directory += '\\';
  directory = UpperCase(directory);
  return directory == "\\" ? std::string() : directory;
}

void ShowBanner(Screen& screen) {
  screen.Clear();
  screen.HideCursor();
  screen.FastWrite(1, 1, 14, std::string("FELM - Tessarine v") + kVersionText);
  screen.Beep(100, 3000, 1000);
  // Messages of the start-up stops appear in blinking light red.
  screen.SetTextColour(28);
  screen.FastWrite(1, 5, 10, std::string("Compiled at: ") + kBuildStamp);
}

// CONFIG.RA is opened read-only: nothing writes it, and a read-only file must
// be read like any other. A short file leaves the rest of the record zero.
void ReadConfigRa(RunState& run) {
  FileSystem& files = *run.host.files;
  if (int code = ProbeFileCode(files, run.io, run.config_ra_path))
    run.stops.ConfigRaMissing(run.config_ra_path,
                              Stops::HostProblem(files, run.config_ra_path, code));
  // A check keeps out of a run's way and creates nothing.
  if (!run.check) TakeRunLock(run);
  else if (files.RunLockHeld(run.board_directory + kRunLockName))
    run.stops.AnotherRun(files.HostPath(run.board_directory + kRunLockName));
  DosFile file(run.host.files, &run.io);
  file.Assign(run.config_ra_path);
  file.Reset(OpenMode::kRead);
  file.ReadRecord(run.config.bytes.data(), run.config.bytes.size());
  file.Close();
  run.io.Take();
  if (run.config.version() < 512)
    run.stops.ConfigRaWrongVersion(files.HostPath(run.config_ra_path) + ": version word " +
                                   NumberText(run.config.version()) + ", 512 or more needed");
}

void OpenActivityLog(RunState& run) {
  run.log.Open(run.config.system_log_path());
  run.log.WriteLogLine('+', std::string("FELM FELM v") + kVersionText + " firing up");
  run.log.WriteLogLine('+', std::string("FELM Compiled at ") + kBuildStamp);
}

// The lock lies beside CONFIG.RA, so that every run on this board meets it
// whatever its current directory. A board directory the run may not write
// keeps the run going without the lock, with a warning.
void TakeRunLock(RunState& run) {
  FileSystem& files = *run.host.files;
  std::string name = run.board_directory + kRunLockName;
  int code = files.TakeRunLock(name, &run.run_lock);
  if (code == dos::kLockViolation) run.stops.AnotherRun(files.HostPath(name));
  run.lists.run_lock_held = code == 0;
  if (code != 0)
    run.stops.Warning("Cannot lock " + Stops::HostProblem(files, name, code) +
                      "; a second run on this board is not kept out");
}

// --config names the file itself: no search, and the stop names the file.
void OpenGivenConfigFile(RunState& run) {
  FileSystem& files = *run.host.files;
  run.config_file_name = run.options.config_file;
  if (int code = ProbeFileCode(files, run.io, run.config_file_name))
    run.stops.ConfigFileMissing(run.config_file_name,
                                Stops::HostProblem(files, run.config_file_name, code),
                                /*searched=*/false);
}

void FindConfigFile(RunState& run) {
  FileSystem& files = *run.host.files;
  if (!run.options.config_file.empty()) return OpenGivenConfigFile(run);
  if (ProbeFile(files, run.io, run.config_file_name)) return;
  run.config_file_name_before_search = run.config_file_name;
  std::string found = SearchPath(files, run.io, run.config_file_name,
                                 run.host.environment->Get("PATH").value_or(""));
  run.config_file_name = found;
  if (!ProbeFile(files, run.io, run.config_file_name))
    run.stops.ConfigFileMissing(run.config_file_name_before_search,
                                "looked in " + run.host.environment->CurrentDirectory() + " and on PATH");
}

}  // namespace

std::string BoardDirectoryFrom(const std::string& ra) { return DirectoryWithSeparator(ra); }

std::string FileBaseDirectoryFrom(const std::string& file_base_path) {
  return DirectoryWithSeparator(file_base_path);
}

void StartUp(RunState& run) {
  Screen& screen = *run.host.screen;
  ShowBanner(screen);
  run.settings.compress_filebase = true;
  run.settings.fdb_area_valid = false;
  run.settings.archive_method_move = false;
  ResetSectionDefaults(run.settings);

  run.board_directory = BoardDirectoryFrom(run.host.environment->Get("RA").value_or(""));
  run.config_ra_path = run.board_directory + "CONFIG.RA";
  ReadConfigRa(run);
  run.lists.board_directory = run.board_directory;
  run.lists.file_base_directory = FileBaseDirectoryFrom(run.config.file_base_path());

  if (!run.check) OpenActivityLog(run);
  FindConfigFile(run);
  run.log.WriteLogLine('+', "FELM Memory available: " +
                                NumberText(run.host.environment->FreeMemoryBytes()));
  run.log.WriteLogLine('+',
                       "FELM Free space on drive: " + NumberText(DiskFreeBytes(*run.host.files)));
  run.log.WriteLogLine('+', "FELM Using CFG-file : " + run.config_file_name);
  run.lists.board_files = {run.config_ra_path, run.config_file_name,
                           run.config.system_log_path(), run.host.environment->ProgramPath()};
  run.lists.config_file_name = run.config_file_name;
  run.lists.system_log = run.config.system_log_path();

  run.config_file.Assign(run.config_file_name);
  run.config_file.Reset(OpenMode::kRead);
  screen.FastWrite(1, 7, 11, "Using configurationfile: " + run.config_file_name);
  screen.SetTextColour(7);
}

}  // namespace felm

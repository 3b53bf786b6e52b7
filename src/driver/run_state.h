#ifndef FELM_DRIVER_RUN_STATE_H_
#define FELM_DRIVER_RUN_STATE_H_

#include <string>

#include "archive/archive_context.h"
#include "archive/swap_runner.h"
#include "config/run_section.h"
#include "driver/arguments.h"
#include "errors/stops.h"
#include "felm_version.h"
#include "lists/list_context.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/io_status.h"
#include "radata/config_ra.h"
#include "support/activity_log.h"

namespace felm {

constexpr const char* kVersionText = kFelmVersionText;
constexpr const char* kBuildStamp = "14-Oct-94 10:35";

struct CheckState;

// Everything one run owns from start-up to the finish.
struct RunState {
  explicit RunState(const Host& host);

  Host host;
  RunOptions options;
  IoStatus io;
  ActivityLog log;
  Stops stops;
  RunSection settings;
  RaConfig config;
  std::string board_directory;
  std::string config_ra_path;
  std::string config_file_name = "FELM.CFG";
  std::string config_file_name_before_search;
  TextFile config_file;
  std::string allfiles_directory;
  std::string newfiles_directory;
  ListRunContext lists;  // ListDestination lives here for the whole run
  // The child runner swaps the board's configuration record out while an
  // archiver runs: the largest working memory the run still needs.
  SwapRunner runner;
  ArchiveContext archive;
  ArchiveState archive_state;
  bool warnings = false;  // the run ends with exit code 1
  int section_number = 0;  // of the section being run, from 1, as FELM.CFG holds them
  // Set for a configuration check (--check): the steps then only work out
  // and report what they would do.
  CheckState* check = nullptr;
  // Held from start-up to the end, so that a second run keeps off.
  std::unique_ptr<FileHandle> run_lock;
};

}  // namespace felm

#endif  // FELM_DRIVER_RUN_STATE_H_

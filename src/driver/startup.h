#ifndef FELM_DRIVER_STARTUP_H_
#define FELM_DRIVER_STARTUP_H_

#include "driver/run_state.h"

namespace felm {

// Shows the banner, finds the board through RA, reads CONFIG.RA, opens the
// activity log and finds and opens FELM.CFG. Stops the program when a board
// file or the configuration file is missing.
void StartUp(RunState& run);

// The board directory from the value of RA: cut, a trailing separator added,
// upper-cased; empty when RA is unset or empty.
std::string BoardDirectoryFrom(const std::string& ra);
// The file-base directory from CONFIG.RA's file-base path, same rules.
std::string FileBaseDirectoryFrom(const std::string& file_base_path);

}  // namespace felm

#endif  // FELM_DRIVER_STARTUP_H_

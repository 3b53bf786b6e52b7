#ifndef FELM_DRIVER_CONFIG_SEARCH_H_
#define FELM_DRIVER_CONFIG_SEARCH_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_status.h"
#include "support/path_list.h"

namespace felm {

// The file's name in the current directory, else in the first PATH directory
// that holds it; empty when none does.
std::string SearchPath(FileSystem& files, IoStatus& io, const std::string& name,
                       const std::string& path_value);

}  // namespace felm

#endif  // FELM_DRIVER_CONFIG_SEARCH_H_

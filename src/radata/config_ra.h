#ifndef FELM_RADATA_CONFIG_RA_H_
#define FELM_RADATA_CONFIG_RA_H_

#include <array>
#include <cstdint>
#include <string>

#include "radata/layout.h"

namespace felm {

// The first record of CONFIG.RA, as the board wrote it. Only a few fields are
// used; the rest is carried.
struct RaConfig {
  std::array<uint8_t, layout::config_ra::kRecordSize> bytes{};

  uint16_t version() const;
  std::string system_directory() const;
  std::string system_name() const;
  std::string sysop_name() const;
  std::string system_log_path() const;
  std::string location() const;
  std::string file_base_path() const;  // at most 60 characters

  void set_version(uint16_t version);
  void set_system_directory(const std::string& text);
  void set_system_name(const std::string& text);
  void set_sysop_name(const std::string& text);
  void set_system_log_path(const std::string& text);
  void set_location(const std::string& text);
  void set_file_base_path(const std::string& text);
};

}  // namespace felm

#endif  // FELM_RADATA_CONFIG_RA_H_

#include "radata/config_ra.h"

#include "radata/coding.h"

namespace felm {
namespace {

namespace cfg = layout::config_ra;

// The board's texts are read as long as their length byte says, up to the
// end of the record: the program does not know the rooms of the layout.
constexpr size_t kTextCapacity = 255;

// A text ends at a zero byte too: these are names and list texts.
std::string Text(const RaConfig& config, size_t offset, size_t capacity = kTextCapacity) {
  std::string text = DecodePString(config.bytes.data(), config.bytes.size(), offset, capacity);
  return text.substr(0, text.find('\0'));
}

void SetText(RaConfig* config, size_t offset, size_t capacity, const std::string& text) {
  EncodePString(config->bytes.data(), offset, capacity, text);
}

}  // namespace

uint16_t RaConfig::version() const { return DecodeU16(bytes.data() + cfg::kVersion); }
std::string RaConfig::system_directory() const { return Text(*this, cfg::kSystemDirectory); }
std::string RaConfig::system_name() const { return Text(*this, cfg::kSystemName); }
std::string RaConfig::sysop_name() const { return Text(*this, cfg::kSysopName); }
std::string RaConfig::system_log_path() const { return Text(*this, cfg::kSystemLogPath); }
std::string RaConfig::location() const { return Text(*this, cfg::kLocation); }
std::string RaConfig::file_base_path() const {
  return Text(*this, cfg::kFileBasePath, cfg::kFileBasePathCapacity);
}

void RaConfig::set_version(uint16_t version) { EncodeU16(bytes.data() + cfg::kVersion, version); }
void RaConfig::set_system_directory(const std::string& text) {
  SetText(this, cfg::kSystemDirectory, cfg::kSystemDirectoryRoom, text);
}
void RaConfig::set_system_name(const std::string& text) {
  SetText(this, cfg::kSystemName, cfg::kSystemNameRoom, text);
}
void RaConfig::set_sysop_name(const std::string& text) {
  SetText(this, cfg::kSysopName, cfg::kSysopNameRoom, text);
}
void RaConfig::set_system_log_path(const std::string& text) {
  SetText(this, cfg::kSystemLogPath, cfg::kSystemLogPathRoom, text);
}
void RaConfig::set_location(const std::string& text) {
  SetText(this, cfg::kLocation, cfg::kLocationRoom, text);
}
void RaConfig::set_file_base_path(const std::string& text) {
  SetText(this, cfg::kFileBasePath, cfg::kFileBasePathCapacity, text);
}

}  // namespace felm

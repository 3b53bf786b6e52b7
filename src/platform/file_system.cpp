#include "platform/file_system.h"

#include "platform/dos_errors.h"

namespace felm {

int FileSystem::Identify(const std::string& name, FileIdentity* identity) {
  *identity = FileIdentity{};
  unsigned char attributes = 0;
  int code = GetAttributes(name, &attributes);
  if (code == dos::kPathNotFound && HostPath(name).empty()) return code;
  identity->canonical_path = HostPath(name);
  if (code != dos::kOk) return dos::kOk;
  identity->kind = (attributes & dos::kAttrDirectory) != 0 ? FileIdentity::Kind::kDirectory
                                                          : FileIdentity::Kind::kRegular;
  return dos::kOk;
}

}  // namespace felm

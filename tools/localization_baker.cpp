#include "tools/localization_baker.h"

namespace baker {

bool BakeLocalization(const std::filesystem::path&, const std::filesystem::path&, std::vector<std::string>&) {
  return true;
}

}  // namespace baker

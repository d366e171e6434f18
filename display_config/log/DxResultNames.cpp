// DxResultNames: code-to-name lookup over the table.
#include "display_config/log/DxResultNames.h"

namespace display_config {

std::string_view DxResultName(int32_t code) {
  for (size_t i = 0; i < kDxResultCount; ++i)
    if (DxResultCodeAt(i) == code) return kDxResultNames[i];
  return kDxGenericName;
}

}  // namespace display_config

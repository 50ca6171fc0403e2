#include "areas/area_list_names.h"

namespace orvane {

bool IsProtectedListName(std::string_view upper_name) {
  return upper_name == "FILES.DAT" || upper_name == "FILES.IDX" || upper_name == "FILES.BAK" ||
         upper_name == kFileListName;
}

}  // namespace orvane

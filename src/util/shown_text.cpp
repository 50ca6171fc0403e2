#include "util/shown_text.h"

namespace orvane {

void AppendShown(std::string& out, std::string_view text) {
  // Copied whole and mended in place: mostly there is nothing to mend, and
  // a pass over bytes already there is cheaper than a push for each.
  const std::size_t start = out.size();
  out.append(text);
  char* const end = out.data() + out.size();
  for (char* at = out.data() + start; at != end; ++at) *at = IsControlByte(*at) ? '.' : *at;
}

std::string ShownText(std::string_view text) {
  std::string shown;
  AppendShown(shown, text);
  return shown;
}

}  // namespace orvane

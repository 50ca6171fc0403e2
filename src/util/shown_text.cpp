/*
 * Replaces control bytes one for one, so the shown text has as many bytes as the original.
 */
#include "util/shown_text.h"

namespace orvane {

void AppendShown(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (char c : text) out.push_back(IsControlByte(c) ? '.' : c);
}

std::string ShownText(std::string_view text) {
  std::string shown;
  AppendShown(shown, text);
  return shown;
}

}  // namespace orvane

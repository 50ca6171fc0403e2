#include "util/shown_text.h"

namespace orvane {

void AppendShown(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    out.push_back(byte < 32 || byte == 127 ? '.' : c);
  }
}

std::string ShownText(std::string_view text) {
  std::string shown;
  AppendShown(shown, text);
  return shown;
}

}  // namespace orvane

// DOS's case rule for names: the letters a to z equal A to Z, every other
// byte only itself.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

inline char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The name with a to z raised, the key under which names are compared.
inline std::string DosFoldName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = DosUpper(c);
  return folded;
}

inline bool DosNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

}  // namespace orvane

#include "platform/path_mapping.h"

#include <cstdlib>
#include <vector>

#include "platform/host.h"

namespace orvane {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Appends the components of `text` to `parts`, '.' dropped and '..' taking
// one back unless only `floor` components are left.
void AddComponents(std::string_view text, std::size_t floor, std::vector<std::string_view>* parts) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    std::string_view part = text.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts->size() > floor) parts->pop_back();
      continue;
    }
    parts->push_back(part);
  }
}

// True for a path that is absolute already and plain: '/' alone separates,
// and no component is empty (but for one trailing separator), '.' or '..'.
// Such a path maps onto itself, which spares taking it apart.
bool IsPlainAbsolute(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string DriveFromEnvironment(char letter) {
  char name[] = "ORVANE_DRIVE_X";
  name[sizeof(name) - 2] = letter;
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

MappedPath MapPath(std::string_view path, std::string_view current_dir, const DriveLookup& drives) {
  MappedPath result;
  // A cut path would name another file, so a long one is refused whole; a NUL
  // would cut it at the system's door.
  if (path.size() > kMaxHostPath) return result;
  if (path.find('\0') != std::string_view::npos) return result;

  if (IsPlainAbsolute(path)) {
    result.ok = true;
    result.trailing_separator = path.back() == '/';
    result.absolute.assign(path.substr(
        0, path.size() > 1 && result.trailing_separator ? path.size() - 1 : path.size()));
    return result;
  }

  std::vector<std::string_view> parts;
  std::size_t floor = 0;
  std::string drive_root;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    char letter = path[0] >= 'a' ? static_cast<char>(path[0] - 32) : path[0];
    drive_root = drives ? drives(letter) : std::string();
    if (drive_root.empty()) return result;
    // A relative mapping is taken against the current directory; the drive's
    // root is the floor that ".." cannot pass.
    if (!IsSeparator(drive_root.front())) AddComponents(current_dir, 0, &parts);
    AddComponents(drive_root, 0, &parts);
    floor = parts.size();
    rest = path.substr(2);
  } else if (path.empty() || !IsSeparator(path.front())) {
    AddComponents(current_dir, 0, &parts);
  }
  AddComponents(rest, floor, &parts);

  result.ok = true;
  result.trailing_separator = !path.empty() && IsSeparator(path.back());
  if (parts.empty()) {
    result.absolute.push_back('/');
    return result;
  }
  for (std::string_view part : parts) {
    result.absolute.push_back('/');
    result.absolute.append(part);
  }
  return result;
}

std::string_view ParentOf(std::string_view absolute) {
  std::size_t slash = absolute.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return absolute.substr(0, slash);
}

std::string_view LastComponentOf(std::string_view absolute) {
  std::size_t slash = absolute.rfind('/');
  if (slash == std::string_view::npos) return absolute;
  return absolute.substr(slash + 1);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  // Made for nearly every call on the host: one allocation, not one for the
  // directory and another as the separator passes its capacity.
  std::string joined;
  joined.reserve(dir.size() + 1 + name.size());
  joined.append(dir);
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

}  // namespace orvane

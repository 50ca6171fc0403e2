#include "support/station.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orvane::testing {

namespace fs = std::filesystem;

int ExitCodeOf(int status) { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += "'";
  return out;
}

std::string Dos(std::string_view lines) {
  std::string out;
  for (char c : lines) {
    // Input is expected with bare LF; an existing CR LF would become CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Text after the last LF still counts as a line, but a final LF adds no empty one: "a\r\nb" and
  // "a\r\nb\n" both give "a" and "b".
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::set<std::string> DistinctLines(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  return std::set<std::string>(lines.begin(), lines.end());
}

std::vector<std::string> KeywordLines(const std::vector<std::string>& lines,
                                      std::string_view keyword) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.size() > keyword.size() && line.compare(0, keyword.size(), keyword) == 0 &&
        line[keyword.size()] == ' ') {
      found.push_back(line);
    }
  }
  return found;
}

std::string StationConfig(std::string_view more) {
  return "inbound   in\n"
         "filebase  files\n"
         "badfiles  bad\n"
         "tempdir   temp\n"
         "logname   pelmark.log\n"
         "checkcrc  yes\n"
         "replaces  yes\n" +
         std::string(more);
}

void Station::Setup(std::string_view config, std::string_view areas,
                    std::initializer_list<std::string_view> dirs) {
  WriteDos("pelmark.cfg", config);
  WriteDos("AREAS.CFG", areas);
  for (std::string_view relative : dirs) fs::create_directories(Path(relative));
}

Station::Station() { fs::create_symlink(ORVANE_PELMARK_PATH, dir_.path() / "pelmark"); }

Station::Station(std::size_t path_length) {
  prefix_ = PathOfLength(dir_.path().string(), path_length) + "/";
  fs::create_directories(dir_.path() / prefix_);
  fs::create_symlink(ORVANE_PELMARK_PATH, dir_.path() / prefix_ / "pelmark");
}

std::string PathOfLength(const std::string& base, std::size_t length) {
  // Besides the base there must be room for a separator and at least one character.
  if (length <= base.size() + 1) throw std::invalid_argument("path too short for its base");
  std::size_t left = length - base.size() - 1;
  std::string relative;
  char c = 'a';
  while (left > 0) {
    // Components of up to 50 characters, the last one never empty.
    std::size_t part = left <= 50 ? left : (left - 50 >= 2 ? 50 : left - 2);
    relative.append(part, c);
    left -= part;
    if (left > 0) {
      relative.push_back('/');
      --left;
    }
    c = c == 'z' ? 'a' : static_cast<char>(c + 1);
  }
  return relative;
}

std::string Station::Path(std::string_view relative) const {
  std::string root = dir_.path().string();
  // The trailing "/" of prefix_ is dropped, so that Path() itself has exactly the requested
  // length.
  if (!prefix_.empty()) root += "/" + prefix_.substr(0, prefix_.size() - 1);
  if (relative.empty()) return root;
  return root + "/" + std::string(relative);
}

std::string Station::WriteDos(std::string_view relative, std::string_view lines) {
  return dir_.Write(prefix_ + std::string(relative), Dos(lines));
}

RunResult Station::Run(std::string_view args, const std::vector<std::string>& env) const {
  fs::path out = dir_.path().parent_path() / (dir_.path().filename().string() + ".out");
  std::string command = "cd " + ShellQuote(Path()) + " && env";
  for (const std::string& assignment : env) command += " " + ShellQuote(assignment);
  command += " ./pelmark ";
  command.append(args);
  command += " > " + ShellQuote(out.string()) + " 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  RunResult result;
  result.output = ReadWholeFile(out);
  std::error_code ec;
  fs::remove(out, ec);
  result.exit_code = ExitCodeOf(status);
  return result;
}

std::vector<std::string> Station::Tree() const {
  std::vector<std::string> paths;
  const fs::path root = Path();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    paths.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::map<std::string, std::string> Station::Snapshot(
    const std::function<bool(const std::string& relative)>& skip) const {
  std::map<std::string, std::string> files;
  const fs::path root = Path();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    // Skipping a directory does not skip what is in it; `skip` is asked again for each path below.
    if (skip(relative)) continue;
    files[relative] = entry.is_directory() ? std::string("<dir>") : ReadWholeFile(entry.path());
  }
  return files;
}

}  // namespace orvane::testing

#include "support/station.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orvane::testing {

namespace fs = std::filesystem;

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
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
  if (!current.empty()) lines.push_back(current);
  return lines;
}

Station::Station() {
  fs::create_symlink(ORVANE_PELMARK_PATH, dir_.path() / "pelmark");
}

std::string Station::Path(std::string_view relative) const {
  if (relative.empty()) return dir_.path().string();
  return dir_.Sub(relative);
}

std::string Station::WriteDos(std::string_view relative, std::string_view lines) {
  return dir_.Write(relative, Dos(lines));
}

RunResult Station::Run(std::string_view args, const std::vector<std::string>& env) const {
  fs::path out = dir_.path().parent_path() / (dir_.path().filename().string() + ".out");
  std::string command = "cd " + ShellQuote(dir_.path().string()) + " && env";
  for (const std::string& assignment : env) command += " " + ShellQuote(assignment);
  command += " ./pelmark ";
  command.append(args);
  command += " > " + ShellQuote(out.string()) + " 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  RunResult result;
  result.output = ReadWholeFile(out);
  std::error_code ec;
  fs::remove(out, ec);
  if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> Station::Tree() const {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    paths.push_back(entry.path().lexically_relative(dir_.path()).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace orvane::testing

#include "support/scratch_dir.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace orvane::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view tag) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Eight hexadecimal digits and the closing NUL.
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
    fs::path candidate = fs::temp_directory_path() / ("orvane-" + std::string(tag) + "-" + suffix);
    std::error_code ec;
    // Returns false when the name is already taken, so a directory of another process is never
    // adopted; the loop then draws a new suffix, up to 100 times.
    if (fs::create_directory(candidate, ec)) {
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Read-only leftovers of a test must not keep the tree alive.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Rights are added before the iterator steps on, so a directory the owner could not read can
    // be entered next. Errors go to `ec` because a destructor must not throw.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string ScratchDir::Sub(std::string_view relative) const {
  // `relative` must not start with "/": joining an absolute path would replace path_ instead of
  // extending it.
  return (path_ / fs::path(std::string(relative))).string();
}

std::string ScratchDir::Write(std::string_view relative, std::string_view content) const {
  fs::path target = path_ / fs::path(std::string(relative));
  fs::create_directories(target.parent_path());
  WriteWholeFile(target, content);
  return target.string();
}

std::string ScratchDir::Read(std::string_view relative) const {
  return ReadWholeFile(path_ / fs::path(std::string(relative)));
}

bool ScratchDir::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(path_ / fs::path(std::string(relative)), ec);
}

std::string ReadWholeFile(const fs::path& path) {
  // Binary mode here and in WriteWholeFile keeps CR LF and other bytes as they are.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteWholeFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace orvane::testing

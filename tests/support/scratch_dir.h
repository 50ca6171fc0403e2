// A fresh directory under the system's temporary directory ($TMPDIR) for one
// test or one fuzz target's process, removed with everything in it when the
// object goes; its path is canonical. Test code may use the
// standard library's filesystem calls directly; the program may not.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

class ScratchDir {
 public:
  ScratchDir() : ScratchDir("test") {}
  // Named "orvane-" + tag + "-" and eight hexadecimal digits: short, for the
  // fuzz targets that make whole stations below it.
  explicit ScratchDir(std::string_view tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() + "/" + relative, as a string.
  std::string Sub(std::string_view relative) const;
  // Writes a file (parents created); returns its full path.
  std::string Write(std::string_view relative, std::string_view content) const;
  // The whole content of a file, or an empty string when it cannot be read.
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// Whole content of a file by absolute path ("" when unreadable).
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, std::string_view content);
// The names of the entries of a directory, sorted; none when it cannot be
// read (a directory a run has not made yet holds nothing).
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

}  // namespace orvane::testing

// A scratch station for end-to-end runs: a directory holding a link to the
// real pelmark binary beside its configuration files. Run() starts the
// program there and collects its console output and exit code.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_dir.h"

namespace orvane::testing {

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

// The exit code in a status std::system returned; -1 when the command could
// not be run or did not end by exiting.
int ExitCodeOf(int status);

class Station {
 public:
  // Links the binary into the scratch directory as "pelmark".
  Station();
  // The same in a directory below the scratch directory whose absolute
  // path has exactly `path_length` characters (longer than the scratch
  // directory's own path).
  explicit Station(std::size_t path_length);

  ScratchDir& dir() { return dir_; }
  std::string Path(std::string_view relative = {}) const;
  // Writes a file, turning each "\n" into CR LF (DOS text).
  std::string WriteDos(std::string_view relative, std::string_view lines);
  void Write(std::string_view relative, std::string_view content) {
    dir_.Write(prefix_ + std::string(relative), content);
  }
  std::string Read(std::string_view relative) const {
    return dir_.Read(prefix_ + std::string(relative));
  }
  bool Exists(std::string_view relative) const {
    return dir_.Exists(prefix_ + std::string(relative));
  }

  // Writes the main configuration and AREAS.CFG (as WriteDos does) and
  // makes each directory of `dirs`.
  void Setup(std::string_view config, std::string_view areas,
             std::initializer_list<std::string_view> dirs = {});

  // Runs "./pelmark <args>" in the station directory; `env` holds extra
  // NAME=value assignments.
  RunResult Run(std::string_view args = {}, const std::vector<std::string>& env = {}) const;

  // Every path under the station (files and directories), sorted, relative.
  std::vector<std::string> Tree() const;
  // Every path under the station but those `skip` takes (given the relative
  // path), with the file's content, or "<dir>" for a directory.
  std::map<std::string, std::string> Snapshot(
      const std::function<bool(const std::string& relative)>& skip) const;

 private:
  ScratchDir dir_;
  std::string prefix_;  // the station's directory below dir_, "" or ending in '/'
};

// The configuration most end-to-end stations start from: the inbound in/,
// the areas below files/, badfiles bad/, tempdir temp/, the log
// pelmark.log, CRCs checked and replaces honoured; `more` lines follow.
std::string StationConfig(std::string_view more = {});

// The text as one single-quoted shell word.
std::string ShellQuote(std::string_view text);

// A relative path of directories below `base` that makes base + "/" + it
// exactly `length` characters long.
std::string PathOfLength(const std::string& base, std::size_t length);

// "a\nb\n" with CR LF line ends.
std::string Dos(std::string_view lines);

// The lines of a text with CR LF or LF line ends.
std::vector<std::string> Lines(std::string_view text);
// The same lines as a set: each distinct line once.
std::set<std::string> DistinctLines(std::string_view text);
// The lines that begin with `keyword` and a blank (a TIC's lines of one
// keyword, as the program writes it), in order.
std::vector<std::string> KeywordLines(const std::vector<std::string>& lines,
                                      std::string_view keyword);

}  // namespace orvane::testing

#include "support/shell_run.h"

#include <cstdlib>
#include <filesystem>

#include "support/scratch_dir.h"

namespace orvane::testing {

RunResult RunPelmarkIn(const std::string& dir, std::string_view args) {
  ScratchDir out_dir("out");
  const std::string out = out_dir.Sub("console.txt");
  const std::string command = "cd " + ShellQuote(dir) + " && " + ShellQuote(ORVANE_PELMARK_PATH) +
                              " " + std::string(args) + " > " + ShellQuote(out) +
                              " 2>&1 < /dev/null";
  RunResult result;
  result.exit_code = ExitCodeOf(std::system(command.c_str()));
  result.output = ReadWholeFile(out);
  return result;
}

int RunPelmarkInto(const std::string& dir, std::string_view args, std::string_view output_to) {
  // bash keeps the status of each part of a pipeline.
  const std::string pipeline = "cd " + ShellQuote(dir) + " && " + ShellQuote(ORVANE_PELMARK_PATH) +
                               " " + std::string(args) + " < /dev/null " + std::string(output_to) +
                               "; exit ${PIPESTATUS[0]}";
  const std::string command = "bash -c " + ShellQuote(pipeline);
  return ExitCodeOf(std::system(command.c_str()));
}

}  // namespace orvane::testing

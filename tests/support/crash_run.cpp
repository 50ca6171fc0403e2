#include "support/crash_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orvane::testing {

namespace fs = std::filesystem;

RunResult RunCrashBuild(const Station& station, const std::vector<std::string>& env,
                        const std::string& args, CrashOutput output) {
  const fs::path link = station.Path("pelmark");
  const fs::path normal = fs::read_symlink(link);
  fs::remove(link);
  fs::create_symlink(ORVANE_PELMARK_CRASH_PATH, link);
  std::string command = "cd '" + station.Path() + "' && env";
  for (const std::string& e : env) command += " " + e;
  command += " ./pelmark " + args + " > out.txt 2> err.txt";
  int status = std::system(command.c_str());
  fs::remove(link);
  fs::create_symlink(normal, link);
  RunResult result;
  result.exit_code = ExitCodeOf(status);
  result.output = station.Read("err.txt");
  if (output == CrashOutput::kConsoleToo) result.output = station.Read("out.txt") + result.output;
  fs::remove(station.Path("out.txt"));
  fs::remove(station.Path("err.txt"));
  return result;
}

int CountChangingCalls(const Station& station, const std::string& args,
                       const std::vector<std::string>& env) {
  std::vector<std::string> counting = env;
  counting.push_back("ORVANE_COUNT_CALLS=1");
  RunResult count = RunCrashBuild(station, counting, args);
  int calls = -1;
  if (count.exit_code != 0 ||
      std::sscanf(count.output.c_str(), "changing calls: %d", &calls) != 1) {
    return -1;
  }
  return calls;
}

int PlacesOf(const std::map<std::string, std::string>& snapshot, const std::string& content) {
  int places = 0;
  for (const auto& [path, data] : snapshot) {
    const bool on_its_way = fs::path(path).filename() == ".orvane-move.$$$";
    places += data == content && !on_its_way ? 1 : 0;
  }
  return places;
}

int FailedParts() {
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) {
    failed += result->GetTestPartResult(i).failed() ? 1 : 0;
  }
  return failed;
}

}  // namespace orvane::testing

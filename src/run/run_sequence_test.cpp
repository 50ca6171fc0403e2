#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/station.h"

namespace orvane::testing {
namespace {

// A host whose memory figure cannot be had: the run asks for it once its
// log is open, as an allocation that fails would stop it anywhere.
class NoMemoryHost : public FaultHost {
 public:
  explicit NoMemoryHost(Host& inner) : FaultHost(inner) {}
  int64_t FreeMemory() override { throw std::bad_alloc(); }
};

// Memory that runs out ends the run as a heap overflow, reported on the
// console and in the station's error file like every runtime error, and
// the log is finished up to that point.
TEST(RunSequenceTest, MemoryThatRunsOutIsReportedAsAHeapOverflow) {
  Station station;
  station.Setup(StationConfig(), "", {"in", "files", "bad", "temp"});
  std::unique_ptr<Host> posix = MakePosixHost();
  NoMemoryHost host(*posix);
  std::string program = station.Path("pelmark");
  std::string option = "-C";
  std::string dir = station.Path();
  char* argv[] = {program.data(), option.data(), dir.data(), nullptr};

  const std::new_handler before = std::get_new_handler();
  const int exit_code = RunMain(3, argv, host);
  std::set_new_handler(before);

  EXPECT_EQ(exit_code, 1);
  const std::vector<std::string> console = Lines(host.console());
  ASSERT_GE(console.size(), 4u) << host.console();
  const std::size_t n = console.size();
  const std::vector<std::string> report = {"Runtime error 203 (Heap overflow error)",
                                           "In file: " + program,
                                           "Error address: 0000:0000 (00000000)"};
  EXPECT_EQ(console[n - 4], "") << host.console();
  EXPECT_EQ(std::vector<std::string>(console.end() - 3, console.end()), report);

  const std::vector<std::string> lines = Lines(station.Read("pelmark.err"));
  ASSERT_EQ(lines.size(), 5u) << station.Read("pelmark.err");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4), report);
  EXPECT_EQ(lines[4], "");
  EXPECT_NE(station.Read("pelmark.log").find("Begin, "), std::string::npos);
}

}  // namespace
}  // namespace orvane::testing

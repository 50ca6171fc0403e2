// A real mailer in front of the program: node A's binkd sends a file and its
// TIC to node B's binkd over loopback; B receives them into the station's
// inbound and runs pelmark from its after-session hook, as the README tells
// a sysop to set it up. The test checks what the station holds afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/binkd_node.h"
#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const char kConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "checkcrc  yes\n"
    "logname   pelmark.log\n"
    "link      2:5020/1 Secret\n";

const char kPassword[] = "secret";
const char kContent[] = "nodelist of the week\r\n";
// A long name of several periods, in mixed case, as a current sender hatches it.
const char kLongName[] = "Sysop-Tools-1.02.tar.gz";
const char kLongContent[] = "sysop tools, release 1.02";

// The whole exchange, from starting B to the hook's end.
constexpr std::chrono::seconds kDeadline{45};

// The exit code of the hook in B's log, or -1 while it has not ended:
// binkd logs "executing `command'" and then "rc=N" from the same process.
int HookExitCode(const std::string& log, const std::string& command) {
  size_t at = log.find("executing `" + command + "'");
  if (at == std::string::npos) return -1;
  std::smatch match;
  std::string rest = log.substr(at);
  if (!std::regex_search(rest, match, std::regex(R"(\] rc=(-?[0-9]+)\n)"))) return -1;
  return std::stoi(match[1].str());
}

// binkd's inboundcase and the names it gives the TIC and the long-named
// file in the inbound.
struct NameCase {
  const char* inboundcase;
  const char* received_tic;
  const char* received_long;
};

void PrintTo(const NameCase& name_case, std::ostream* out) {
  *out << "inboundcase " << name_case.inboundcase;
}

class BinkdTest : public ::testing::TestWithParam<NameCase> {
 protected:
  // What the two mailers and the station left, for failure messages.
  std::string Report() const {
    return "\n--- A's binkd:\n" + ReadWholeFile(a_.dir + "/console.txt") + "\n--- B's binkd:\n" +
           ReadWholeFile(b_.dir + "/console.txt") + "\n--- pelmark.log:\n" +
           station_.Read("pelmark.log");
  }

  Station station_;
  ScratchDir mailers_;
  BinkdNode a_;
  BinkdNode b_;
};

TEST_P(BinkdTest, FileAndTicSentByAMailerAreFiledByTheReceiversHook) {
  ORVANE_REQUIRE_TOOL("binkd");
  const std::string binkd = FindTool("binkd");
  const Clock::time_point deadline = Clock::now() + kDeadline;

  station_.WriteDos("pelmark.cfg", kConfig);
  station_.WriteDos("AREAS.CFG", "NODELIST  files/nodelist ; weekly\n");
  fs::create_directories(station_.Path("in"));
  // The hook line of the README, with this station's directory.
  const std::string hook = "/bin/sh -c 'cd " + station_.Path() + " && ./pelmark'";

  a_.address = "2:5020/1";
  a_.name = "Node A";
  a_.dir = mailers_.Sub("a");
  a_.inbound = mailers_.Sub("a/in");
  a_.peer_address = "2:5020/2";
  a_.password = kPassword;
  b_.address = "2:5020/2";
  b_.name = "Node B";
  b_.dir = mailers_.Sub("b");
  b_.inbound = station_.Path("in");
  b_.peer_address = "2:5020/1";
  b_.password = kPassword;
  b_.extra_lines = {"exec \"" + hook + "\" *.tic *.TIC",
                    std::string("inboundcase ") + GetParam().inboundcase};

  // A's spool: the file, its TIC, and a flow file for B that has binkd
  // delete both once they are sent.
  const std::string file = mailers_.Write("a/spool/NODELIST.Z23", kContent);
  const std::string long_file = mailers_.Write(std::string("a/spool/") + kLongName, kLongContent);
  const std::string long_tic =
      mailers_.Write("a/spool/ORV00002.TIC", Dos(TicBuilder()
                                                     .Line("Created by HTick/lnx 1.9.0")
                                                     .Line(std::string("File ") + kLongName)
                                                     .Line("Area NODELIST")
                                                     .Line("Desc Sysop tools; bugfix release")
                                                     .Line("From 2:5020/1")
                                                     .Line("Origin 2:5020/1")
                                                     .Line("Size 25")
                                                     .Line("Crc " + Crc32Hex(kLongContent))
                                                     .Line("Pw Secret")
                                                     .Text()));
  const std::string tic =
      mailers_.Write("a/spool/ORV00001.TIC", Dos(TicBuilder()
                                                     .Line("Area NODELIST")
                                                     .Line("Origin 2:5020/1")
                                                     .Line("From 2:5020/1")
                                                     .Line("File NODELIST.Z23")
                                                     .Line("Desc Weekly nodelist")
                                                     .Line("Crc " + Crc32Hex(kContent))
                                                     .Line("Pw Secret")
                                                     .Text()));

  // B listens first; A only calls.
  MailerProcess b;
  ASSERT_TRUE(StartListener(binkd, b_, b, deadline, [&] {
    a_.port = FreeLoopbackPort();  // unused: A only calls
    a_.peer_port = b_.port;
    b_.peer_port = a_.port;
    WriteBinkdConfig(b_);
  })) << Report();

  WriteBinkdConfig(a_);
  WriteWholeFile(a_.FlowFilePath(),
                 "^" + file + "\n^" + tic + "\n^" + long_file + "\n^" + long_tic + "\n");
  MailerProcess a;
  ASSERT_TRUE(
      a.Start({binkd, "-p", "-P", b_.address, a_.ConfigPath()}, a_.dir, a_.dir + "/console.txt"));
  ASSERT_TRUE(a.WaitUntil(deadline)) << "A's poll did not end" << Report();
  EXPECT_EQ(a.exit_code(), 0) << Report();

  // Filed, the TIC gone and the hook ended.
  bool done = PollUntil(deadline, [&] {
    return station_.Exists("files/NODELIST/NODELIST.Z23") &&
           station_.Exists(std::string("files/NODELIST/") + GetParam().received_long) &&
           NamesIn(station_.Path("in")).empty() &&
           HookExitCode(ReadWholeFile(b_.LogPath()), hook) >= 0;
  });
  const std::string b_log = ReadWholeFile(b_.LogPath());
  b.Stop();
  ASSERT_TRUE(done) << "nothing filed in " << kDeadline.count() << " s" << Report();

  // A sent both in one session and removed them from its spool.
  const std::string a_log = ReadWholeFile(a_.LogPath());
  EXPECT_THAT(a_log, HasSubstr("done (to 2:5020/2@fidonet, OK, S/R: 4/0")) << Report();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(tic));
  EXPECT_FALSE(fs::exists(long_file));
  EXPECT_FALSE(fs::exists(long_tic));
  EXPECT_FALSE(fs::exists(a_.FlowFilePath()));
  // B took them in a password-protected session and ran the hook once.
  EXPECT_THAT(b_log, HasSubstr("pwd protected session")) << Report();
  EXPECT_THAT(b_log, HasSubstr("ORV00001.TIC -> " + station_.Path("in") + "/" +
                               GetParam().received_tic + "\n"));
  EXPECT_EQ(HookExitCode(b_log, hook), 0) << Report();
  EXPECT_EQ(b_log.find("executing `"), b_log.rfind("executing `")) << Report();

  // The station: the file in its area with its list entry, nothing left in
  // the inbound and nothing rejected.
  EXPECT_EQ(station_.Read("files/NODELIST/NODELIST.Z23"), kContent);
  // The long name is filed whole, under the name the mailer gave it.
  EXPECT_EQ(station_.Read(std::string("files/NODELIST/") + GetParam().received_long), kLongContent);
  const std::string list = station_.Read("files/NODELIST/FILES.BBS");
  EXPECT_THAT(list, HasSubstr("NODELIST.Z23 Weekly nodelist\r\n"));
  EXPECT_THAT(
      list, HasSubstr(std::string(GetParam().received_long) + " Sysop tools; bugfix release\r\n"));
  EXPECT_EQ(list.size(), std::string("NODELIST.Z23 Weekly nodelist\r\n").size() +
                             std::string(GetParam().received_long).size() +
                             std::string(" Sysop tools; bugfix release\r\n").size());
  EXPECT_THAT(NamesIn(station_.Path("in")), IsEmpty());
  EXPECT_THAT(NamesIn(station_.Path("bad")), IsEmpty());
  const std::string log = station_.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr(std::string("ORVAN Processing ") + GetParam().received_tic + "\r\n"))
      << Report();
  EXPECT_THAT(log, HasSubstr("ORVAN From: 2:5020/1 via 2:5020/1\r\n"));
  EXPECT_THAT(log, HasSubstr("ORVAN Files processed: 2\r\n"));
  EXPECT_THAT(log, HasSubstr(std::string("ORVAN File: ") + GetParam().received_long + "\r\n"));
  // The program's console went to the mailer's output.
  EXPECT_THAT(ReadWholeFile(b_.dir + "/console.txt"),
              HasSubstr("File ..... NODELIST.Z23\nDesc ..... Weekly nodelist\n"));
}

// binkd keeps received names as sent unless told otherwise; the program finds
// a lower-case TIC and its file all the same.
INSTANTIATE_TEST_SUITE_P(InboundCase, BinkdTest,
                         ::testing::Values(NameCase{"save", "ORV00001.TIC", kLongName},
                                           NameCase{"lower", "orv00001.tic",
                                                    "sysop-tools-1.02.tar.gz"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           return std::string(info.param.inboundcase);
                         });

}  // namespace
}  // namespace orvane::testing

// A run of the filefix robot that ends abruptly at any changing call loses
// no change: after the next run FORWARDS.CFG holds what an uninterrupted run
// left, every request is marked received and answered, at most one of them
// twice (a repeated "+TAG" answers "already subscribed"), no reply is half
// written, and the file the subscription asked for is forwarded once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/crash_run.h"
#include "support/crashmail_tosser.h"
#include "support/netmail_request.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kConfig = StationConfig(
    "logbufsize 0\n"
    "address    2:5020/2\n"
    "outbound   outb\n"
    "netmaildir msg\n"
    "link 2:5020/1 PwUp\n"
    "link 2:5020/3 PwDown\n"
    "link 2:5020/4 PwFour\n"
    "forward NODELIST 2:5020/1\n");

const char kNodelist[] = "the nodelist of the week";
const char kOld[] = "last week's nodelist";

std::string Request(const std::string& from, const std::string& subject,
                    const std::string& commands, uint32_t serial) {
  NetmailFields fields;
  fields.from_address = from;
  fields.subject = subject;
  return RequestBytes(fields, commands, serial);
}

// Three requests (two that change the subscriptions, one refused, one that
// sends a file again) and a TIC of the area subscribed to.
void MakeStation(Station& station) {
  station.Setup(kConfig, "NODELIST files/nodelist\nOTHER files/other\n",
                {"files/nodelist", "files/other", "outb", "msg"});
  station.dir().Write("temp/.keep", "");
  station.WriteDos("FORWARDS.CFG", "forward OTHER 2:5020/3 2:5020/4\n");
  station.Write("files/nodelist/OLD.ZIP", kOld);
  station.Write("msg/1.msg",
                Request("2:5020/3", "PwDown", "+NODELIST\n-OTHER\n%RESEND OLD.ZIP NODELIST\n", 1));
  station.Write("msg/2.msg", Request("2:5020/9", "Guess", "+NODELIST\n", 2));
  station.Write("msg/3.msg", Request("2:5020/4", "PwFour", "%PAUSE\n+NODELIST\n", 3));
  station.Write("in/NODELIST.Z23", kNodelist);
  station.WriteDos("in/a1.tic",
                   UplinkTic("NODELIST", "NODELIST.Z23", kNodelist, "2:5020/1", "PwUp"));
}

struct Netmail {
  std::map<int, uint16_t> request_attributes;                            // of 1.msg to 3.msg
  std::map<std::string, std::vector<std::vector<std::string>>> replies;  // by INTL, bodies
  int leftovers = 0;                                                     // temporary names in msg/
};

Netmail ReadNetmail(const Station& station) {
  Netmail netmail;
  for (const auto& entry : fs::directory_iterator(station.Path("msg"))) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') {
      ++netmail.leftovers;
      continue;
    }
    const int number = std::atoi(name.c_str());
    if (number <= 3) {
      netmail.request_attributes[number] = AttributeOf(ReadWholeFile(entry.path()));
      continue;
    }
    StoredMessage reply;
    EXPECT_TRUE(ReadStoredMessage(entry.path().string(), &reply)) << name;
    EXPECT_FALSE(reply.lines.empty()) << name;
    if (reply.lines.empty()) continue;
    EXPECT_EQ(reply.lines.back(), "--- Orvane v1.4") << name << ": cut short";
    std::vector<std::string> body(reply.lines.begin() + 2, reply.lines.end() - 1);
    netmail.replies[reply.kludges.empty() ? "" : reply.kludges[0]].push_back(body);
  }
  return netmail;
}

// A reply's lines as the first doing of its request gives them: a repeated
// "+TAG" answers "already subscribed", and so on.
std::vector<std::string> AsFirstDone(std::vector<std::string> body) {
  const std::pair<std::string, std::string> repeats[] = {
      {": already subscribed", ": subscribed"},
      {": not subscribed", ": unsubscribed"},
      {": already paused", ": paused, no files until %RESUME"}};
  for (std::string& line : body) {
    for (const auto& [again, first] : repeats) {
      const std::size_t at = line.find(again);
      if (at != std::string::npos && at + again.size() == line.size()) {
        line.replace(at, again.size(), first);
      }
    }
  }
  return body;
}

// The outbound's lines for 2:5020/3: the files queued, each TIC once.
std::multiset<std::string> QueuedFiles(const Station& station) {
  std::multiset<std::string> files;
  std::set<std::string> tics;
  for (const std::string& line : Lines(station.Read("outb/139c0003.flo"))) {
    if (!line.empty() && line[0] == '^') {
      EXPECT_TRUE(tics.insert(line).second) << "doubled: " << line;
      EXPECT_TRUE(fs::exists(line.substr(1))) << line;
    } else {
      files.insert(fs::path(line).filename().string());
    }
  }
  return files;
}

TEST(FilefixCrashTest, EveryChangingCallOfARobotsRunCanBeTheLast) {
  Station reference;
  MakeStation(reference);
  const RunResult normal = reference.Run();
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::string forwards = reference.Read("FORWARDS.CFG");
  EXPECT_THAT(forwards, HasSubstr("forward NODELIST 2:5020/3 2:5020/4\r\n"
                                  "forward OTHER 2:5020/4\r\n"
                                  "paused 2:5020/4\r\n"));
  const Netmail expected = ReadNetmail(reference);
  ASSERT_EQ(expected.replies.size(), 3u) << normal.output;
  EXPECT_EQ(QueuedFiles(reference), (std::multiset<std::string>{"NODELIST.Z23", "OLD.ZIP"}));

  const std::string heading = forwards.substr(0, forwards.find("forward"));
  const std::set<std::string> states = {
      Dos("forward OTHER 2:5020/3 2:5020/4\n"),
      heading + Dos("forward NODELIST 2:5020/3\nforward OTHER 2:5020/4\n"), forwards};

  Station counted;
  MakeStation(counted);
  const int calls = CountChangingCalls(counted);
  ASSERT_GT(calls, 30);

  int survived = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    Station station;
    MakeStation(station);
    const RunResult crashed = RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)});
    ASSERT_EQ(crashed.exit_code, 99) << crashed.output;
    // FORWARDS.CFG at any moment: as it was, after the first request or
    // after the last, each whole.
    EXPECT_EQ(states.count(station.Read("FORWARDS.CFG")), 1u) << station.Read("FORWARDS.CFG");

    const RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(station.Read("FORWARDS.CFG"), forwards);
    const Netmail after = ReadNetmail(station);
    EXPECT_EQ(after.leftovers, 0);
    for (const auto& [number, attribute] : after.request_attributes) {
      EXPECT_EQ(attribute & 0x0004, 0x0004) << number << ".msg is not marked received";
    }
    int repeated = 0;
    for (const auto& [intl, bodies] : expected.replies) {
      const auto found = after.replies.find(intl);
      ASSERT_NE(found, after.replies.end()) << intl;
      ASSERT_GE(found->second.size(), 1u) << intl;
      repeated += static_cast<int>(found->second.size()) - 1;
      // Each answer says what the uninterrupted run said, or, for a request
      // done again, that it was done already.
      for (const std::vector<std::string>& body : found->second) {
        EXPECT_EQ(AsFirstDone(body), bodies[0]) << intl;
      }
    }
    EXPECT_LE(repeated, 1);
    const std::multiset<std::string> queued = QueuedFiles(station);
    EXPECT_EQ(queued.count("NODELIST.Z23"), 1u);
    EXPECT_GE(queued.count("OLD.ZIP"), 1u);
    EXPECT_LE(queued.count("OLD.ZIP"), 2u);
    EXPECT_FALSE(station.Exists("outb/139c0004.flo"));  // paused
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, calls);
  std::printf("crash points tried: %d, survived: %d\n", calls, survived);
}

}  // namespace
}  // namespace orvane::testing

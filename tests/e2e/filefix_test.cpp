// The filefix robot with the real binary: requests written into the netmail
// area as a tosser leaves them, the replies read back from it, FORWARDS.CFG
// and the outbound checked. The road through Debian's crashmail is
// filefix_crashmail_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crashmail_tosser.h"
#include "support/netmail_request.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string kConfig = StationConfig(
    "address    2:5020/2\n"
    "outbound   outb\n"
    "netmaildir msg\n"
    "link 2:5020/1 PwUp\n"
    "link 2:5020/3 PwDown\n"
    "link 2:5020/4.1 PwPoint\n"
    "link 2:5020/5\n"
    "filefixpw 2:5020/4.1 FixPoint\n"
    "forward NODELIST 2:5020/1\n"
    "filefixdeny SECRET*\n");

const char kAreas[] =
    "NODELIST  files/nodelist\n"
    "OTHER     files/other\n"
    "SECRET    files/secret\n"
    "TOOLS     files/tools\n";

// The flow file of 2:5020/3 in the outbound.
const char kDownFlow[] = "outb/139c0003.flo";

std::string Request(const std::string& from, const std::string& subject,
                    const std::string& commands, const std::string& to_name = "FileFix") {
  NetmailFields fields;
  fields.from_address = from;
  fields.subject = subject;
  fields.to = to_name;
  return RequestBytes(fields, commands);
}

class FilefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(kConfig, kAreas,
                   {"files/nodelist", "files/other", "files/tools", "outb", "msg"});
    station_.dir().Write("temp/.keep", "");
  }

  // A TIC of NODELIST from the uplink, with its file, in the inbound.
  void ReceiveNodelist(const std::string& name, const std::string& content) {
    station_.Write("in/" + name, content);
    station_.WriteDos("in/" + name + ".tic",
                      UplinkTic("NODELIST", name, content, "2:5020/1", "PwUp"));
  }

  StoredMessage Reply(int number) {
    StoredMessage message;
    EXPECT_TRUE(
        ReadStoredMessage(station_.Path("msg/" + std::to_string(number) + ".msg"), &message))
        << number;
    return message;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(station_.Path("msg"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The console lines of the robot.
  static std::vector<std::string> RobotLines(const std::string& output) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(output)) {
      if (line.rfind("Filefix .. ", 0) == 0 || line.rfind("Warning", 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The robot's log lines, each as its class and its text.
  std::vector<std::string> RobotLog() const {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(station_.Read("pelmark.log"))) {
      const std::size_t text = line.find(" ORVAN Filefix");
      if (text != std::string::npos) lines.push_back(line.substr(0, 2) + line.substr(text + 7));
    }
    return lines;
  }

  RunResult Run() {
    RunResult run = station_.Run();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return run;
  }

  Station station_;
};

// A subscription made by a request counts for the TIC of the same run, and
// a request is answered once.
TEST_F(FilefixTest, ASubscriptionCountsForTheTicsOfTheSameRun) {
  station_.WriteDos("FORWARDS.CFG", "forward OTHER 2:5020/3\n");
  station_.Write("msg/1.msg", Request("2:5020/3", "pwdown", "+NODELIST\n-OTHER\n%QUERY\n"));
  ReceiveNodelist("NODELIST.Z23", "the nodelist of the week");
  const RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output), ElementsAre("Filefix .. request 1.msg of 2:5020/3",
                                                  "Filefix .. 2:5020/3 subscribed to NODELIST",
                                                  "Filefix .. 2:5020/3 unsubscribed from OTHER",
                                                  "Filefix .. reply 2.msg to 2:5020/3"));
  EXPECT_THAT(run.output, HasSubstr("Filefix .. reply 2.msg to 2:5020/3\n\nTic ...... "));
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... NODELIST.Z23 to 2:5020/3\n"));

  const std::string flow = station_.Read(kDownFlow);
  EXPECT_THAT(flow, HasSubstr(station_.Path("files/nodelist/NODELIST.Z23") + "\n^"));
  EXPECT_EQ(station_.Read("FORWARDS.CFG"),
            Dos("; The downlinks' own subscriptions, kept by the filefix robot of pelmark.\n"
                "; Edit between runs; a rewrite keeps the lines, not the comments.\n"
                "forward NODELIST 2:5020/3\n"));
  EXPECT_THAT(RobotLog(), ElementsAre("% Filefix request 1.msg of 2:5020/3",
                                      "# Filefix: 2:5020/3 subscribed to NODELIST",
                                      "# Filefix: 2:5020/3 unsubscribed from OTHER",
                                      "% Filefix reply 2.msg to 2:5020/3"));

  const StoredMessage reply = Reply(2);
  EXPECT_EQ(reply.from, "FileFix");
  EXPECT_EQ(reply.to, "Down Sysop");
  EXPECT_EQ(reply.subject, "FileFix reply");
  EXPECT_EQ(reply.orig_net, 5020);
  EXPECT_EQ(reply.orig_node, 2);
  EXPECT_EQ(reply.dest_node, 3);
  EXPECT_EQ(reply.attribute, 0x0181);  // Private, Kill/Sent, Local
  ASSERT_EQ(reply.kludges.size(), 4u);
  EXPECT_EQ(reply.kludges[0], "INTL 2:5020/3 2:5020/2");
  EXPECT_THAT(reply.kludges[1], ::testing::MatchesRegex("MSGID: 2:5020/2 [0-9a-f]{8}"));
  EXPECT_EQ(reply.kludges[2], "REPLY: 2:5020/3 12345678");
  EXPECT_EQ(reply.kludges[3], "PID: Orvane 1.4");
  EXPECT_THAT(reply.lines,
              ElementsAre("FileFix at 2:5020/2 for 2:5020/3:", "", "+NODELIST: subscribed",
                          "-OTHER: unsubscribed", "%QUERY: you are subscribed to 1 area",
                          "  NODELIST", "--- Orvane v1.4"));
  // Marked received in place, and left.
  const std::string request = station_.Read("msg/1.msg");
  EXPECT_EQ(AttributeOf(request), 0x0009 | 0x0004);

  // The next run does nothing more of it; the subscription stays.
  ReceiveNodelist("NODEDIFF.A23", "the diff of the week");
  const RunResult again = Run();
  EXPECT_THAT(RobotLines(again.output), IsEmpty());
  EXPECT_THAT(Messages(), ElementsAre("1.msg", "2.msg"));
  EXPECT_THAT(station_.Read(kDownFlow),
              HasSubstr(station_.Path("files/nodelist/NODEDIFF.A23") + "\n^"));
  EXPECT_EQ(station_.Read("msg/1.msg"), request);
}

TEST_F(FilefixTest, AfterUnsubscribingTheNextTicIsNotForwarded) {
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\n");
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", "-NODELIST\n"));
  ReceiveNodelist("NODELIST.Z23", "the nodelist of the week");
  const RunResult run = Run();
  EXPECT_THAT(run.output, Not(HasSubstr("Fwd ...... NODELIST.Z23 to 2:5020/3")));
  EXPECT_FALSE(station_.Exists(kDownFlow));
  EXPECT_THAT(Reply(2).lines, ::testing::Contains("-NODELIST: unsubscribed"));
  EXPECT_THAT(Lines(station_.Read("FORWARDS.CFG")), Not(::testing::Contains(HasSubstr("forward"))));
}

// Who is refused, and what each learns: the same answer for all, the reason
// in the log alone, no password anywhere, nothing changed.
TEST_F(FilefixTest, RefusedRequestsChangeNothing) {
  struct Case {
    const char* name;
    std::string from;
    std::string subject;
    std::string reason;
  };
  const Case cases[] = {
      {"not a link", "2:5020/9", "PwDown", "not a link"},
      {"wrong password", "2:5020/3", "PwUp", "wrong password"},
      {"no password at all", "2:5020/5", "", "no filefix password"},
      {"the link's password where a filefix password is set", "2:5020/4.1", "PwPoint",
       "wrong password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(station_.Path("msg"));
    fs::create_directory(station_.Path("msg"));
    station_.Write("msg/1.msg", Request(c.from, c.subject, "+NODELIST\n%LIST\n"));
    const RunResult run = Run();
    EXPECT_THAT(RobotLines(run.output), ElementsAre("Filefix .. request 1.msg of " + c.from,
                                                    "Filefix .. refused: " + c.reason,
                                                    "Filefix .. reply 2.msg to " + c.from));
    EXPECT_THAT(RobotLog(), ::testing::Contains("! Filefix request 1.msg of " + c.from +
                                                " refused: " + c.reason));
    const StoredMessage reply = Reply(2);
    EXPECT_EQ(reply.kludges[0], "INTL " + c.from.substr(0, c.from.find('.')) + " 2:5020/2");
    EXPECT_THAT(
        reply.lines,
        ElementsAre("FileFix at 2:5020/2 for " + c.from + ":", "",
                    "Your request was refused: " + c.from + " is not a link of this station,",
                    "or the subject of your request is not its filefix password.",
                    "--- Orvane v1.4"));
    EXPECT_EQ(AttributeOf(station_.Read("msg/1.msg")) & 0x0004, 0x0004);
    EXPECT_FALSE(station_.Exists("FORWARDS.CFG"));
    for (const char* secret : {"PwDown", "PwPoint", "FixPoint", "PwUp"}) {
      EXPECT_THAT(run.output, Not(HasSubstr(secret)));
      EXPECT_THAT(station_.Read("msg/2.msg"), Not(HasSubstr(secret)));
    }
  }
}

// A refused request that another station's robot sent (its own reply, or a
// forged sender) is marked received and gets no answer: two robots would
// refuse each other for ever. A person's refused request is answered.
TEST_F(FilefixTest, ARobotIsRefusedWithoutAReply) {
  for (const char* robot : {"FileFix", "filemgr", "AreaFix"}) {
    SCOPED_TRACE(robot);
    fs::remove_all(station_.Path("msg"));
    fs::create_directory(station_.Path("msg"));
    NetmailFields fields;
    fields.from = robot;
    fields.from_address = "2:5020/9";
    fields.subject = "FileFix reply";
    station_.Write("msg/1.msg", RequestBytes(fields, "Your request was refused.\n"));
    const RunResult run = Run();
    EXPECT_THAT(RobotLines(run.output),
                ElementsAre("Filefix .. request 1.msg of 2:5020/9",
                            "Filefix .. refused: not a link", "Filefix .. no reply to a robot"));
    EXPECT_THAT(Messages(), ElementsAre("1.msg"));
    EXPECT_EQ(AttributeOf(station_.Read("msg/1.msg")) & 0x0004, 0x0004);
  }
}

// The filefix password of a point, in any case; the reply goes to the
// point with its kludges.
TEST_F(FilefixTest, APointWithItsFilefixPassword) {
  station_.Write("msg/1.msg", Request("2:5020/4.1", "fixpoint", "+TOOLS\n"));
  const RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output),
              ::testing::Contains("Filefix .. 2:5020/4.1 subscribed to TOOLS"));
  const StoredMessage reply = Reply(2);
  EXPECT_THAT(reply.kludges, ::testing::IsSupersetOf({"INTL 2:5020/4 2:5020/2", "TOPT 1"}));
  EXPECT_THAT(station_.Read("FORWARDS.CFG"), HasSubstr("forward TOOLS 2:5020/4.1\r\n"));
}

// What is no request is left as it is: another addressee's name or node, a
// message already received, the robot's own reply.
TEST_F(FilefixTest, OnlyUnreceivedRequestsToTheRobotAtThisStation) {
  NetmailFields fields;
  fields.from_address = "2:5020/3";
  fields.subject = "PwDown";
  fields.to = "Sysop";
  station_.Write("msg/1.msg", RequestBytes(fields, "+NODELIST\n"));
  fields.to = "FileFix";
  fields.to_address = "2:5020/7";
  station_.Write("msg/2.msg", RequestBytes(fields, "+NODELIST\n"));
  fields.to_address = "2:5020/2";
  fields.attribute = 0x0009 | 0x0004;
  station_.Write("msg/3.msg", RequestBytes(fields, "+NODELIST\n"));
  fields.attribute = 0x0181;
  fields.from_address = "2:5020/2";
  station_.Write("msg/4.msg", RequestBytes(fields, "+NODELIST\n"));
  std::vector<std::string> before;
  for (int n = 1; n <= 4; ++n) before.push_back(station_.Read("msg/" + std::to_string(n) + ".msg"));
  const RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output), IsEmpty());
  EXPECT_THAT(Messages(), ElementsAre("1.msg", "2.msg", "3.msg", "4.msg"));
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(station_.Read("msg/" + std::to_string(n) + ".msg"), before[n - 1]) << n;
  }
  // Any of the robot's names, in any case; the highest number counts.
  station_.Write("msg/9.msg", Request("2:5020/3", "PwDown", "%QUERY\n", "allfix"));
  EXPECT_THAT(RobotLines(Run().output), ::testing::Contains("Filefix .. reply 10.msg to 2:5020/3"));
}

TEST_F(FilefixTest, APausedDownlinkGetsNoFileUntilItResumes) {
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\n");
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", "%PAUSE\n%QUERY\n"));
  ReceiveNodelist("NODELIST.Z23", "the nodelist of the week");
  RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output), ::testing::Contains("Filefix .. 2:5020/3 paused"));
  EXPECT_FALSE(station_.Exists(kDownFlow));
  EXPECT_THAT(station_.Read("FORWARDS.CFG"),
              HasSubstr("forward NODELIST 2:5020/3\r\npaused 2:5020/3\r\n"));
  EXPECT_THAT(Reply(2).lines, ::testing::IsSupersetOf({"%PAUSE: paused, no files until %RESUME",
                                                       "  (paused: no files until %RESUME)"}));

  station_.Write("msg/3.msg", Request("2:5020/3", "PwDown", "%RESUME\n"));
  ReceiveNodelist("NODEDIFF.A23", "the diff of the week");
  run = Run();
  EXPECT_THAT(RobotLines(run.output), ::testing::Contains("Filefix .. 2:5020/3 resumed"));
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... NODEDIFF.A23 to 2:5020/3\n"));
  EXPECT_THAT(station_.Read(kDownFlow), Not(HasSubstr("NODELIST.Z23")));
}

TEST_F(FilefixTest, ResendTakesOnlyAFileOfTheAreasDirectory) {
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\n");
  station_.Write("files/nodelist/nodelist.z23", "an old nodelist");
  station_.WriteDos("files/nodelist/FILES.BBS",
                    "NODELIST.Z23 Nodelist of week 23\n             second line\n");
  station_.Write("files/secret.txt", "the sysop's secret");
  fs::create_symlink(station_.Path("files/secret.txt"), station_.Path("files/nodelist/LINK.TXT"));
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown",
                                      "%RESEND NODELIST.Z23 nodelist\n"
                                      "%RESEND ../secret.txt NODELIST\n"
                                      "%RESEND LINK.TXT NODELIST\n"
                                      "%RESEND FILES.BBS NODELIST\n"
                                      "%RESEND MISSING.Z NODELIST\n"
                                      "%RESEND NODELIST.Z23 TOOLS\n"));
  const RunResult run = Run();
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... nodelist.z23 to 2:5020/3\n"));
  EXPECT_THAT(
      Reply(2).lines,
      ElementsAreArray(
          {"FileFix at 2:5020/2 for 2:5020/3:", "", "%RESEND NODELIST.Z23 nodelist: sent again",
           "%RESEND ../secret.txt NODELIST: refused: name the file without a path",
           "%RESEND LINK.TXT NODELIST: no such file in NODELIST",
           "%RESEND FILES.BBS NODELIST: no such file in NODELIST",
           "%RESEND MISSING.Z NODELIST: no such file in NODELIST",
           "%RESEND NODELIST.Z23 TOOLS: you are not subscribed to TOOLS", "--- Orvane v1.4"}));
  const std::vector<std::string> flow = Lines(station_.Read(kDownFlow));
  ASSERT_EQ(flow.size(), 2u);
  EXPECT_EQ(flow[0], station_.Path("files/nodelist/nodelist.z23"));
  const std::string tic = ReadWholeFile(flow[1].substr(1));
  for (const char* line :
       {"Area NODELIST\r\n", "File nodelist.z23\r\n", "To 2:5020/3\r\n",
        "Desc Nodelist of week 23\r\n", "LDesc second line\r\n", "Pw PwDown\r\n"}) {
    EXPECT_THAT(tic, HasSubstr(line));
  }
  EXPECT_THAT(tic, HasSubstr("Crc " + Crc32Hex("an old nodelist") + "\r\n"));
  EXPECT_THAT(station_.Read("pelmark.log"),
              HasSubstr("ORVAN Filefix: nodelist.z23 of NODELIST sent again to 2:5020/3\r\n"));
}

// Files sent again to a node whose mailer is in a session: the robot waits
// for its flag once, however many files a request names (the inbound's
// forwarding may wait once more), and the next run queues each file once.
TEST_F(FilefixTest, ResendsToABusyNodeWaitForItOnce) {
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\n");
  const std::vector<std::string> files = {"NODELIST.Z21", "NODELIST.Z22", "NODELIST.Z23",
                                          "NODELIST.Z24"};
  std::string commands;
  for (const std::string& file : files) {
    station_.Write("files/nodelist/" + file, "the list " + file);
    commands += "%RESEND " + file + " NODELIST\n";
  }
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", commands));
  station_.Write("outb/139c0003.bsy", std::to_string(getpid()) + "\n");
  const auto start = std::chrono::steady_clock::now();
  RunResult run = Run();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(35));
  for (const std::string& file : files) {
    EXPECT_THAT(run.output,
                HasSubstr("Fwd ...... " + file +
                          " to 2:5020/3 waits: 2:5020/3 is busy (outb/139c0003.bsy)\n"));
    EXPECT_THAT(Reply(2).lines, ::testing::Contains("%RESEND " + file + " NODELIST: sent again"));
  }
  EXPECT_FALSE(station_.Exists(kDownFlow));

  fs::remove(station_.Path("outb/139c0003.bsy"));
  run = Run();
  std::vector<std::string> queued;
  for (const std::string& line : Lines(station_.Read(kDownFlow))) {
    if (line[0] != '^') queued.push_back(line.substr(line.rfind('/') + 1));
  }
  std::sort(queued.begin(), queued.end());
  EXPECT_EQ(queued, files);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"1.msg", "2.msg"}));
}

// A request that cannot be marked received (read-only, as a tosser of
// another user may leave it) would be answered, and its file sent again, in
// every run: it is not answered until it can be marked, and then once.
TEST_F(FilefixTest, ARequestThatCannotBeMarkedReceivedWaitsUnanswered) {
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\n");
  station_.Write("files/nodelist/NODELIST.Z23", "an old nodelist");
  station_.Write("msg/1.msg",
                 Request("2:5020/3", "PwDown", "+TOOLS\n%RESEND NODELIST.Z23 NODELIST\n"));
  const std::string request = station_.Path("msg/1.msg");
  fs::permissions(request, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string forwards = station_.Read("FORWARDS.CFG");
  for (int run_number = 1; run_number <= 2; ++run_number) {
    SCOPED_TRACE(run_number);
    const RunResult run = Run();
    EXPECT_THAT(run.output, HasSubstr("Can not mark 1.msg received (error 5), the request waits "
                                      "for the next run\n"));
    EXPECT_THAT(run.output, Not(HasSubstr("Filefix .. reply")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"1.msg"});
    EXPECT_EQ(station_.Read("FORWARDS.CFG"), forwards);
    EXPECT_FALSE(station_.Exists(kDownFlow));
  }

  fs::permissions(request, fs::perms::owner_write, fs::perm_options::add);
  Run();
  Run();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"1.msg", "2.msg"}));
  EXPECT_EQ(AttributeOf(station_.Read("msg/1.msg")) & 0x0004, 0x0004);
  EXPECT_THAT(station_.Read("FORWARDS.CFG"), HasSubstr("forward TOOLS 2:5020/3\r\n"));
  EXPECT_EQ(Lines(station_.Read(kDownFlow)).size(), 2u);
}

// What is no message under a message name, or a message that cannot be
// one, is passed by with a warning; control bytes of a request reach
// neither console nor log; a text is read up to 64 KiB.
TEST_F(FilefixTest, BadInputIsPassedByWithAWarning) {
  station_.Write("msg/1.msg", std::string(100, 'x'));
  std::string malformed = Request("2:5020/3", "PwDown", "+NODELIST\n");
  malformed.replace(0, 36, std::string(36, 'x'));
  station_.Write("msg/2.msg", malformed);
  fs::create_directory(station_.Path("msg/3.msg"));
  station_.Write("elsewhere.msg", Request("2:5020/3", "PwDown", "+NODELIST\n"));
  fs::create_symlink(station_.Path("elsewhere.msg"), station_.Path("msg/4.msg"));
  ASSERT_EQ(::mkfifo(station_.Path("msg/5.msg").c_str(), 0644), 0);
  NetmailFields hostile;
  hostile.from = "Evil\x1b[2J\x07";
  hostile.from_address = "2:5020/3";
  hostile.subject = "PwDown";
  std::string long_text = "+TOOLS\x1b[31m\n%BOGUS\x1b]0;owned\x07\n";
  long_text += std::string(70 * 1024, 'z') + "\n+OTHER\n";
  station_.Write("msg/6.msg", RequestBytes(hostile, long_text));

  const RunResult run = Run();
  EXPECT_THAT(
      RobotLines(run.output),
      ElementsAre("Warning: netmail 1.msg is too short to be a message, passed by",
                  "Warning: netmail 2.msg has a malformed header, passed by",
                  "Warning: netmail 3.msg is no regular file, passed by",
                  "Warning: netmail 4.msg is no regular file, passed by",
                  "Warning: netmail 5.msg is no regular file, passed by",
                  "Filefix .. request 6.msg of 2:5020/3", "Filefix .. reply 7.msg to 2:5020/3"));
  for (const std::string& text : {run.output, station_.Read("pelmark.log")}) {
    for (char c : text) {
      const unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(c == '\n' || c == '\r' || (byte >= 32 && byte != 127)) << int(byte);
    }
  }
  const StoredMessage reply = Reply(7);
  EXPECT_EQ(reply.to, "Evil.[2J.");
  ASSERT_GE(reply.lines.size(), 6u);
  EXPECT_EQ(reply.lines[2], "+TOOLS.[31m: no such area");
  EXPECT_EQ(reply.lines[3], "%BOGUS.]0;owned.: unknown command");
  EXPECT_EQ(reply.lines[reply.lines.size() - 2],
            "The rest of your request, past 64 KiB, was not read.");
  for (const std::string& line : reply.lines) EXPECT_THAT(line, Not(HasSubstr("+OTHER")));
  // The messages that are none stay as they were; the linked one is not
  // marked through its link.
  EXPECT_EQ(station_.Read("elsewhere.msg"), Request("2:5020/3", "PwDown", "+NODELIST\n"));
  EXPECT_EQ(station_.Read("msg/2.msg"), malformed);
  EXPECT_FALSE(station_.Exists("FORWARDS.CFG"));
}

TEST_F(FilefixTest, AReplyPast32KibIsSentInParts) {
  std::string areas = kAreas;
  for (int n = 0; n < 2000; ++n) areas += "MANY.AREA." + std::to_string(n) + " files/many\n";
  station_.WriteDos("AREAS.CFG", areas);
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", "%LIST\n"));
  const RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output), ElementsAre("Filefix .. request 1.msg of 2:5020/3",
                                                  "Filefix .. reply 2.msg to 2:5020/3",
                                                  "Filefix .. reply 3.msg to 2:5020/3"));
  std::vector<std::string> listed;
  for (int number : {2, 3}) {
    const StoredMessage part = Reply(number);
    EXPECT_EQ(part.subject, "FileFix reply (" + std::to_string(number - 1) + "/2)");
    EXPECT_LE(fs::file_size(station_.Path("msg/" + std::to_string(number) + ".msg")),
              190u + 32u * 1024 + 1);
    EXPECT_EQ(part.lines.back(), "--- Orvane v1.4");
    for (const std::string& line : part.lines) {
      if (line.rfind("    MANY.AREA.", 0) == 0) listed.push_back(line.substr(4));
    }
  }
  EXPECT_EQ(listed.size(), 2000u);
  EXPECT_NE(Reply(2).kludges[1], Reply(3).kludges[1]);  // a MSGID each
}

// The binary form of the configuration holds the robot's settings; the
// subscriptions stay in FORWARDS.CFG, read at every run.
TEST_F(FilefixTest, TheBinaryConfigurationKeepsTheRobotsSettings) {
  std::string config = kConfig;
  config += "filefixname Robot\n";
  station_.WriteDos("pelmark.cfg", config);
  RunResult run = station_.Run("/BC");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(station_.Exists("pelmark.BIN"));
  // Read from the binary form now: the text would ask for an outbound.
  const fs::file_time_type stamp = fs::last_write_time(station_.Path("pelmark.cfg"));
  station_.WriteDos("pelmark.cfg", StationConfig("netmaildir msg\n"));
  fs::last_write_time(station_.Path("pelmark.cfg"), stamp);
  station_.WriteDos("FORWARDS.CFG", "forward OTHER 2:5020/3\n");
  station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", "%QUERY\n", "robot"));
  run = station_.Run("/BC");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(RobotLines(run.output), ElementsAre("Filefix .. request 1.msg of 2:5020/3",
                                                  "Filefix .. reply 2.msg to 2:5020/3"));
  EXPECT_EQ(Reply(2).from, "Robot");
  EXPECT_THAT(Reply(2).lines, ::testing::Contains("  OTHER"));
}

TEST_F(FilefixTest, AMissingNetmailAreaIsNamed) {
  fs::remove_all(station_.Path("msg"));
  const RunResult run = Run();
  EXPECT_THAT(RobotLines(run.output),
              ElementsAre("Warning: netmaildir msg/ is missing, no filefix request answered"));
  EXPECT_FALSE(station_.Exists("msg"));
}

// FORWARDS.CFG works without the robot too, as the sysop edits it; what
// it cannot take stops the run at start.
TEST_F(FilefixTest, ForwardsCfgAloneAndItsErrors) {
  std::string config = kConfig;
  config.replace(config.find("netmaildir msg\n"), 15, "");
  station_.WriteDos("pelmark.cfg", config);
  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3 2:5020/9\n");
  ReceiveNodelist("NODELIST.Z23", "the nodelist of the week");
  RunResult run = Run();
  EXPECT_THAT(run.output,
              HasSubstr("Warning: FORWARDS.CFG names 2:5020/9, which is not a link: not "
                        "forwarded to\n"));
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... NODELIST.Z23 to 2:5020/3\n"));
  EXPECT_FALSE(station_.Exists("outb/139c0009.flo"));

  station_.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\nsubscribe TOOLS 2:5020/3\n");
  run = station_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.output, HasSubstr("Error: unknown keyword subscribe (" +
                                    station_.Path("FORWARDS.CFG") + " line 2)\n"));

  // One that cannot be opened is no file without subscriptions: the run
  // would forward nothing to its downlinks.
  fs::remove(station_.Path("FORWARDS.CFG"));
  fs::create_directory(station_.Path("FORWARDS.CFG"));
  ReceiveNodelist("NODELIST.Z24", "the nodelist of the next week");
  run = station_.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.output, HasSubstr("Error: Can not open file " + station_.Path("FORWARDS.CFG") +
                                    " (File access denied)\n"));
  EXPECT_TRUE(station_.Exists("in/NODELIST.Z24.tic"));
}

TEST_F(FilefixTest, StartUpErrorsOfTheRobotsSettings) {
  struct Case {
    std::string config;
    std::string error;
  };
  const Case cases[] = {
      {StationConfig("address 2:5020/2\nnetmaildir msg\n"),
       "Error: netmaildir needs the mailer's outbound (outbound DIR) (" +
           station_.Path("pelmark.cfg") + " line 9)\n"},
      {StationConfig("outbound outb\nnetmaildir msg\n"),
       "Error: netmaildir needs this station's address (address ZONE:NET/NODE) (" +
           station_.Path("pelmark.cfg") + " line 9)\n"},
      {kConfig + "filefixpw 2:5020/9 Pw\n",
       "Error: filefixpw 2:5020/9 is not a link (" + station_.Path("pelmark.cfg") + " line 18)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    station_.WriteDos("pelmark.cfg", c.config);
    station_.Write("msg/1.msg", Request("2:5020/3", "PwDown", "+NODELIST\n"));
    const RunResult run = station_.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.output, HasSubstr(c.error));
    EXPECT_THAT(Messages(), ElementsAre("1.msg"));
  }
}

}  // namespace
}  // namespace orvane::testing

#include "hub/filefix_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Kind = FilefixCommand::Kind;

TEST(FilefixCommandsTest, EachLineIsOneCommandCaseBlind) {
  struct Row {
    std::string line;
    Kind kind;
    std::string pattern;
  };
  const Row rows[] = {
      {"+NODELIST", Kind::kSubscribe, "NODELIST"},
      {"+ r50.*", Kind::kSubscribe, "R50.*"},
      {"nodelist", Kind::kSubscribe, "NODELIST"},
      {"-OTHER", Kind::kUnsubscribe, "OTHER"},
      {"-*", Kind::kUnsubscribe, "*"},
      {"%list", Kind::kList, ""},
      {"%Query", Kind::kQuery, ""},
      {"%LINKED", Kind::kQuery, ""},
      {"%unlinked", Kind::kUnlinked, ""},
      {"%PAUSE", Kind::kPause, ""},
      {"%resume", Kind::kResume, ""},
      {"%HELP please", Kind::kHelp, ""},
      {"%RESCAN", Kind::kUnknown, ""},
      {"%", Kind::kUnknown, ""},
      {"Hello FileFix", Kind::kSubscribe, "HELLO FILEFIX"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const std::vector<FilefixCommand> commands = ParseFilefixRequest("  " + row.line + " \r");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, row.kind);
    EXPECT_EQ(commands[0].pattern, row.pattern);
    EXPECT_EQ(commands[0].shown, row.line);
  }
}

TEST(FilefixCommandsTest, ResendTakesAFileAndATag) {
  std::vector<FilefixCommand> commands =
      ParseFilefixRequest("%RESEND NodeList.Z23 nodelist\r%resend\r");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].kind, Kind::kResend);
  EXPECT_EQ(commands[0].file, "NodeList.Z23");
  EXPECT_EQ(commands[0].tag, "NODELIST");
  EXPECT_EQ(commands[1].kind, Kind::kResend);
  EXPECT_EQ(commands[1].file, "");
  EXPECT_EQ(commands[1].tag, "");
}

TEST(FilefixCommandsTest, KludgesBlankLinesAndTheOriginAreNoCommandsAndTheTearlineEnds) {
  const std::string text =
      "\x01INTL 2:5020/2 2:5020/3\r\x01MSGID: 2:5020/3 1\r"
      "+A\r\n"
      "\r   \r"
      " * Origin: Down station (2:5020/3)\r"
      "-B\n"
      "--- GoldED+ 1.1.5\r"
      "+AFTER\r";
  const std::vector<FilefixCommand> commands = ParseFilefixRequest(text);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].pattern, "A");
  EXPECT_EQ(commands[1].pattern, "B");
  EXPECT_EQ(ParseFilefixRequest("+A\r---\r+B\r").size(), 1u);
  // A line of dashes that is no tearline is an unsubscription.
  EXPECT_EQ(ParseFilefixRequest("---A\r")[0].kind, Kind::kUnsubscribe);
}

TEST(FilefixCommandsTest, WhatTheReplyNamesACommandByIsShownSafely) {
  const std::vector<FilefixCommand> commands = ParseFilefixRequest(
      "+A\x1b[2J\x01"
      "B\r+" +
      std::string(100, 'x') + "\r");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].shown, "+A.[2J.B");
  EXPECT_EQ(commands[1].shown, "+" + std::string(kShownCommandLength - 1, 'x'));
}

}  // namespace
}  // namespace orvane

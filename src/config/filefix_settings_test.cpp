#include "config/filefix_settings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace orvane {
namespace {

const std::vector<Link> kLinks = {{"2:5020/1", "Secret"}, {"2:5020/3", ""}};

KeywordList ListOf(std::initializer_list<std::pair<const char*, const char*>> lines) {
  KeywordList list;
  for (const auto& [keyword, value] : lines) list.AddLine(keyword, value);
  return list;
}

HubSettings Hub() {
  HubSettings hub;
  hub.address = {2, 5020, 2, 0, ""};
  hub.outbound = "/ftn/outb/";
  return hub;
}

TEST(FilefixSettingsTest, WithoutNetmaildirNothingElseIsRead) {
  FilefixSettings filefix;
  filefix.netmaildir = "left over/";
  // Not even a filefixpw of no link is looked at.
  EXPECT_EQ(ReadFilefixSettings(ListOf({{"filefixpw", "9:9/9 x"}, {"filefixname", "Robot"}}),
                                kLinks, HubSettings{}, &filefix),
            "");
  EXPECT_EQ(filefix, FilefixSettings{});
  EXPECT_FALSE(filefix.answers());
}

TEST(FilefixSettingsTest, EverySetting) {
  FilefixSettings filefix;
  ASSERT_EQ(ReadFilefixSettings(ListOf({{"netmaildir", "\"/ftn/msg/netmail\""},
                                        {"filefixname", "Robot TicFix"},
                                        {"FILEFIXNAME", "Third"},
                                        {"filefixpw", "2:5020/3 FixPw"},
                                        {"filefixpw", "2:5020/1@fidonet Other"},
                                        {"filefixdeny", "sysop.*"},
                                        {"filefixdeny", "PRIVATE R50.?"},
                                        {"filefixhelp", "help.txt"}}),
                                kLinks, Hub(), &filefix),
            "");
  EXPECT_TRUE(filefix.answers());
  EXPECT_EQ(filefix.netmaildir, "/ftn/msg/netmail/");
  EXPECT_EQ(filefix.names, (std::vector<std::string>{"Robot", "TicFix", "Third"}));
  ASSERT_EQ(filefix.passwords.size(), 2u);
  EXPECT_EQ(filefix.passwords[0], (FilefixPassword{{2, 5020, 3, 0, ""}, "FixPw"}));
  EXPECT_EQ(filefix.passwords[1].address.domain, "fidonet");
  EXPECT_EQ(filefix.deny, (std::vector<std::string>{"SYSOP.*", "PRIVATE", "R50.?"}));
  EXPECT_EQ(filefix.filefixhelp, "help.txt");

  ASSERT_EQ(ReadFilefixSettings(ListOf({{"netmaildir", "msg"}}), kLinks, Hub(), &filefix), "");
  EXPECT_EQ(filefix.netmaildir, "msg/");
  EXPECT_EQ(filefix.names, (std::vector<std::string>{"FileFix", "FileMgr", "AllFix"}));
  EXPECT_TRUE(filefix.passwords.empty());
  EXPECT_TRUE(filefix.deny.empty());
  EXPECT_EQ(filefix.filefixhelp, "");

  // A name is as long as a stored message's name field holds.
  ASSERT_EQ(ReadFilefixSettings(
                ListOf({{"netmaildir", "msg"}, {"filefixname", std::string(40, 'n').c_str()}}),
                kLinks, Hub(), &filefix),
            "");
  EXPECT_EQ(filefix.names, std::vector<std::string>{std::string(35, 'n')});
}

TEST(FilefixSettingsTest, StartUpErrors) {
  HubSettings no_address = Hub();
  no_address.address = {};
  HubSettings no_outbound = Hub();
  no_outbound.outbound.clear();
  const std::string long_path(256, 'p');
  struct Case {
    const char* name;
    KeywordList list;
    HubSettings hub;
    std::string error;
  };
  const Case cases[] = {
      {"no address", ListOf({{"netmaildir", "msg"}}), no_address,
       "netmaildir needs this station's address (address ZONE:NET/NODE)"},
      {"no node address", ListOf({{"netmaildir", "msg"}, {"address", "2/5020"}}), no_address,
       "address 2/5020 is no node address"},
      {"no outbound", ListOf({{"netmaildir", "msg"}}), no_outbound,
       "netmaildir needs the mailer's outbound (outbound DIR)"},
      {"password of no link", ListOf({{"netmaildir", "msg"}, {"filefixpw", "2:5020/9 Pw"}}), Hub(),
       "filefixpw 2:5020/9 is not a link"},
      {"password of no node", ListOf({{"netmaildir", "msg"}, {"filefixpw", "5020/3 Pw"}}), Hub(),
       "filefixpw 5020/3 is no node address"},
      {"no password", ListOf({{"netmaildir", "msg"}, {"filefixpw", "2:5020/3"}}), Hub(),
       "filefixpw 2:5020/3 names no password"},
      {"no address at all", ListOf({{"netmaildir", "msg"}, {"filefixpw", ""}}), Hub(),
       "filefixpw without a node address"},
      {"long netmaildir", ListOf({{"netmaildir", long_path.c_str()}}), Hub(),
       "Setting netmaildir is longer than 255 characters"},
      {"long help", ListOf({{"netmaildir", "msg"}, {"filefixhelp", long_path.c_str()}}), Hub(),
       "Setting filefixhelp is longer than 255 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilefixSettings filefix;
    EXPECT_EQ(ReadFilefixSettings(c.list, kLinks, c.hub, &filefix), c.error);
    EXPECT_EQ(filefix, FilefixSettings{});
  }
}

TEST(FilefixSettingsTest, BinaryRoundTripAndEveryCut) {
  FilefixSettings filefix;
  filefix.netmaildir = "/ftn/msg/";
  filefix.names = {"Robot", "FileFix"};
  filefix.passwords = {{{2, 5020, 3, 0, "fidonet"}, "FixPw"}};
  filefix.deny = {"SYSOP.*"};
  filefix.filefixhelp = "help.txt";
  BinaryWriter out;
  ASSERT_TRUE(WriteFilefixSettings(filefix, &out));
  FilefixSettings read;
  BinaryReader in(out.data());
  ASSERT_TRUE(ReadFilefixSettings(&in, &read));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read, filefix);
  for (std::size_t length = 0; length < out.size(); ++length) {
    FilefixSettings cut;
    BinaryReader short_in(std::string_view(out.data()).substr(0, length));
    EXPECT_FALSE(ReadFilefixSettings(&short_in, &cut)) << length;
    EXPECT_EQ(cut, FilefixSettings{}) << length;
  }

  FilefixSettings long_password = filefix;
  long_password.passwords[0].password = std::string(256, 'p');
  BinaryWriter unused;
  EXPECT_FALSE(WriteFilefixSettings(long_password, &unused));
  EXPECT_EQ(unused.size(), 0u);
}

}  // namespace
}  // namespace orvane

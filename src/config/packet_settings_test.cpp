/*
 * Exercises reading the packet keywords from an in-memory keyword list, and storing and reloading
 * the result as bytes. Successful cases go through Read, which builds the list with ListOf,
 * switches announcing on and expects an empty error. Refused and switched-off cases call
 * ReadPacketSettings directly, so they can look at the error text and at what is left in the
 * output. The binary cases start from settings read out of text, write them and read them back, so
 * both forms are held to the same checks.
 */
#include "config/packet_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

KeywordList ListOf(const Lines& lines) {
  KeywordList list;
  for (const auto& [keyword, value] : lines) list.AddLine(keyword, value);
  return list;
}

// The settings read from `lines`, with `announce` on and "2:5020/9999" as
// address; fails the test on an error.
PacketSettings Read(const Lines& lines, const std::string& address = "2:5020/9999") {
  // A failed expectation doesn't stop the test here, because the fatal ASSERT macros need a
  // function returning void. After an error the caller goes on with the default settings, so its
  // later expectations may fail as well.
  PacketSettings s;
  EXPECT_EQ(ReadPacketSettings(ListOf(lines), true, address, &s), "");
  return s;
}

TEST(PacketSettingsTest, Defaults) {
  // Only the two keywords that packet writing can't do without are given, so the other values
  // below come from the defaults or from the address.
  PacketSettings s = Read({{"pktdir", "/var/spool/ftn/in"}, {"announcearea", "NEWFILES"}});
  EXPECT_TRUE(s.writes_packet());
  // The separator is added while reading, so a directory configured without one can be joined
  // directly to a file name.
  EXPECT_EQ(s.pktdir, "/var/spool/ftn/in/");
  EXPECT_EQ(s.announcearea, "NEWFILES");
  EXPECT_EQ(s.announceto, "All");
  EXPECT_EQ(s.announcefrom, "Orvane");
  EXPECT_EQ(s.announcesubj, "New files");
  EXPECT_EQ(s.pktto, "2:5020/9999");
  EXPECT_EQ(s.pktpassword, "");
  EXPECT_EQ(s.address, "2:5020/9999");
  EXPECT_EQ(s.origin, (FtnAddress{2, 5020, 9999, 0, ""}));
  // With no pktto keyword the address stands in for it, so both ends of the packet parse from the
  // same text.
  EXPECT_EQ(s.destination, s.origin);
}

TEST(PacketSettingsTest, EveryKeyword) {
  PacketSettings s = Read({{"pktdir", "pkt"},
                           {"announcearea", "FILE.ANNOUNCE"},
                           {"announceto", "\"Everybody\""},
                           {"announcefrom", "File Robot"},
                           {"announcesubj", "\"New files here\""},
                           {"pktto", "2:5020/1@fidonet"},
                           {"pktpassword", "ABCDEFGH"}},
                          "2:5020/9999.1");
  EXPECT_EQ(s.pktdir, "pkt/");
  EXPECT_EQ(s.announcearea, "FILE.ANNOUNCE");
  // The surrounding quotes are stripped; the unquoted sender below keeps its inner space without
  // needing them.
  EXPECT_EQ(s.announceto, "Everybody");
  EXPECT_EQ(s.announcefrom, "File Robot");
  EXPECT_EQ(s.announcesubj, "New files here");
  EXPECT_EQ(s.pktto, "2:5020/1@fidonet");
  // Eight characters is the longest password accepted; the nine of ABCDEFGHI are refused in the
  // error table below.
  EXPECT_EQ(s.pktpassword, "ABCDEFGH");
  EXPECT_EQ(s.origin, (FtnAddress{2, 5020, 9999, 1, ""}));
  // A missing point reads as 0 and the domain is kept, while the origin above has point 1 and an
  // empty domain.
  EXPECT_EQ(s.destination, (FtnAddress{2, 5020, 1, 0, "fidonet"}));
}

TEST(PacketSettingsTest, StartUpErrorsNameTheSetting) {
  struct Row {
    Lines lines;
    std::string address;
    std::string error;
  };
  const Lines base = {{"pktdir", "pkt"}, {"announcearea", "NEWFILES"}};
  // Each call extends its own copy of base, so one row's extra keywords never reach another row.
  auto with = [&](Lines extra) {
    Lines lines = base;
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
  };
  // The checks run in the order area, password, address, pktto, and the first failure gives the
  // message. With base and "Main station", pktto falls back to the same bad text, yet the error
  // names address. An empty pktto counts as present, so it is refused rather than replaced by the
  // address. The 255-character pktdir becomes 256 with its added separator, one over the limit.
  const Row rows[] = {
      {{{"pktdir", "pkt"}},
       "2:5020/9999",
       "pktdir needs the echo tag to post in (announcearea TAG)"},
      {{{"pktdir", "pkt"}, {"announcearea", ""}},
       "2:5020/9999",
       "pktdir needs the echo tag to post in (announcearea TAG)"},
      {with({{"pktpassword", "ABCDEFGHI"}}), "2:5020/9999",
       "pktpassword is longer than 8 characters"},
      {base, "2:2/2.2x", "address 2:2/2.2x is no node address"},
      {base, "Main station", "address Main station is no node address"},
      {with({{"pktto", "5020/1"}}), "2:5020/9999", "pktto 5020/1 is no node address"},
      {with({{"pktto", ""}}), "2:5020/9999", "pktto names no node address"},
      {{{"pktdir", std::string(255, 'p')}, {"announcearea", "NEWFILES"}},
       "2:5020/9999",
       "Setting pktdir is longer than 255 characters"},
  };
  for (const Row& row : rows) {
    PacketSettings s;
    // A marker that differs from the default shows that a refused configuration leaves the output
    // alone, not even resetting it.
    s.announcearea = "untouched";
    EXPECT_EQ(ReadPacketSettings(ListOf(row.lines), true, row.address, &s), row.error);
    EXPECT_EQ(s.announcearea, "untouched") << row.error;
  }
}

TEST(PacketSettingsTest, NothingIsCheckedWithoutPktdir) {
  // Before packets, address was a text of the announcement only: it stays so.
  PacketSettings s = Read({{"pktpassword", "much too long"}}, "Main station");
  EXPECT_FALSE(s.writes_packet());
}

TEST(PacketSettingsTest, ReadOnlyWhenAnnounceIsOn) {
  PacketSettings s;
  // With announce on, this list would be refused for lacking announcearea; with it off, no keyword
  // is looked at.
  KeywordList list = ListOf({{"pktdir", "pkt"}, {"pktto", "not an address"}});
  EXPECT_EQ(ReadPacketSettings(list, false, "2:5020/9999", &s), "");
  EXPECT_FALSE(s.writes_packet());
  EXPECT_EQ(s, PacketSettings{});
}

TEST(PacketSettingsTest, BinaryFormRoundTrip) {
  PacketSettings s = Read({{"pktdir", "pkt"},
                           {"announcearea", "NEWFILES"},
                           {"pktto", "2:5020/1"},
                           {"pktpassword", "SECRET"}},
                          "2:5020/9999.1");
  BinaryWriter out;
  ASSERT_TRUE(WritePacketSettings(s, &out));
  PacketSettings back;
  BinaryReader in(out.data());
  ASSERT_TRUE(ReadPacketSettings(&in, &back));
  // Reaching the end proves that the reader takes exactly the bytes written, which matters because
  // the hub's settings follow directly in the full image.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back, s);

  // Cut anywhere, it is refused and leaves the settings alone.
  for (std::size_t size = 0; size < out.size(); ++size) {
    BinaryReader cut(std::string_view(out.data()).substr(0, size));
    PacketSettings untouched;
    EXPECT_FALSE(ReadPacketSettings(&cut, &untouched)) << size;
    EXPECT_EQ(untouched, PacketSettings{}) << size;
  }
}

TEST(PacketSettingsTest, BinaryFormRefusesWhatTheTextRefuses) {
  PacketSettings s = Read({{"pktdir", "pkt"}, {"announcearea", "NEWFILES"}});
  // Changed after reading, so the text check never sees it. Writing tests only lengths and
  // succeeds; the refusal comes when the reader parses the address again.
  s.pktto = "nowhere";
  BinaryWriter out;
  ASSERT_TRUE(WritePacketSettings(s, &out));
  BinaryReader in(out.data());
  PacketSettings back;
  EXPECT_FALSE(ReadPacketSettings(&in, &back));
}

}  // namespace
}  // namespace orvane

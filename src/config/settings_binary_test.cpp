#include "config/settings_binary.h"

#include <gtest/gtest.h>

#include "support/sample_settings.h"

#include <cstdint>
#include <vector>

namespace orvane {
namespace {

using testing::SampleSettings;

// The offsets behind the block count on the sample's exact texts: 1711 is 1693 plus 18 bytes for
// three cutlines and their closing byte, and 1740 is 1711 plus 29 bytes for the table of two
// links. Another cutline or a longer password in the sample moves them.
Settings Sample() { return SampleSettings(); }

std::string Encode(const Settings& s) {
  std::string image;
  EXPECT_TRUE(EncodeSettings(s, &image));
  return image;
}

// The hub's part of a station that is no hub: empty outbound and hatch, the
// address 0:0/0.0 without a domain, an empty table of forwards.
const std::string kNoHub(
    "\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x01\x00\x01\x00\x00",
    18);
// The housekeeping's part of a station without it: an empty table of purge
// lines, then empty filelist, htmllist, origin and address; it ends the image.
const std::string kNoHousekeeping("\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00", 11);
const std::string kNoHubNoHousekeeping = kNoHub + kNoHousekeeping;

// The filefix robot's part of a station without one: no netmaildir and no
// filefixhelp, the three default names, empty tables of denied patterns
// and of passwords.
const std::string kNoRobot(
    "\x00\x00"
    "\x03\x00\x03\x00\x01\x00"
    "\x07"
    "FileFix\x07"
    "FileMgr\x06"
    "AllFix\x00"
    "\x00\x00\x01\x00\x01\x00\x00"
    "\x00\x00\x01\x00\x01\x00\x00",
    46);

// A hub with a hatch directory and two areas' downlinks.
Settings HubSample() {
  Settings s = Sample();
  s.hub.outbound = "/fido/outb/";
  s.hub.hatch = "/fido/hatch/";
  s.hub.address = {2, 5020, 2, 0, "fidonet"};
  // One downlink has a password and no domain, the other a point and a domain but no password, so
  // fields read in the wrong order show up.
  s.hub.forwards["NODELIST"] = {{{2, 5020, 1, 0, ""}, "Pw"}, {{2, 5020, 3, 1, "fidonet"}, ""}};
  s.hub.forwards["TOOLS"] = {{{1, 100, 5, 0, ""}, ""}};
  return s;
}

// The cast keeps bytes above 127 positive: 0xD4 would compare as -44 where char is signed. A short
// image makes at() throw.
uint8_t At(const std::string& image, std::size_t offset) {
  return static_cast<uint8_t>(image.at(offset));
}

TEST(SettingsBinaryTest, Layout) {
  Settings s = Sample();
  std::string image = Encode(s);
  EXPECT_EQ(image.substr(0, 12), std::string("Pelmark.Bin\x1A"));
  const std::size_t block = 12;
  struct Field {
    std::size_t offset;
    const std::string* text;
  };
  const Field fields[] = {
      {0, &s.inbound},   {80, &s.filebase},    {160, &s.msgtxtfile},   {240, &s.logname},
      {320, &s.tempdir}, {400, &s.headerfile}, {480, &s.footerfile},   {560, &s.badfiles},
      {640, &s.origin},  {896, &s.address},    {1152, &s.prefixtolog}, {1417, &s.longdescstr},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(At(image, block + f.offset), f.text->size());
    EXPECT_EQ(image.substr(block + f.offset + 1, f.text->size()), *f.text);
  }
  const uint8_t switches[] = {1, 1, 0, 1, 1, 0, 1, 0, 1};  // 1408..1416
  for (std::size_t i = 0; i < std::size(switches); ++i) {
    EXPECT_EQ(At(image, block + 1408 + i), switches[i]) << "offset " << 1408 + i;
  }
  EXPECT_EQ(At(image, block + 1673), 0xD4);  // -300
  EXPECT_EQ(At(image, block + 1674), 0xFE);
  const std::string table("\x03\x00\x03\x00\x01\x00", 6);
  EXPECT_EQ(image.substr(1687, 6), table);
  EXPECT_EQ(image.substr(1693, 18), std::string("\x05-----\x07"
                                                "Call us\x02zz\x00",
                                                18));
  EXPECT_EQ(image.substr(1711, 29), std::string("\x02\x00\x02\x00\x01\x00"
                                                "\x08"
                                                "2:5020/1\x02Pw"
                                                "\x08"
                                                "2:5020/2\x00"
                                                "\x00",
                                                29));
  // The packet settings, here without pktdir: eight texts.
  EXPECT_EQ(image.substr(1740, 26), std::string("\x00\x00\x03"
                                                "All\x06"
                                                "Orvane\x09"
                                                "New files\x00\x00\x00",
                                                26));
  EXPECT_EQ(image.substr(1766), kNoHubNoHousekeeping + kNoRobot);
}

// The announcement packet's settings follow the links, each text with its
// length byte; an image from before them ends with the links and is not
// used, so that the text is parsed again.
TEST(SettingsBinaryTest, PacketSettingsFollowTheLinks) {
  Settings s = Sample();
  s.packet.pktdir = "out/";
  s.packet.announcearea = "NEWFILES";
  s.packet.pktto = "2:5020/1";
  s.packet.pktpassword = "SECRET";
  s.packet.address = "2:5020/9999";
  // The bytes checked below hold the texts alone; the parsed pair is derived here from the same
  // texts, to agree with what decoding gives.
  s.packet.origin = *ParseFtnAddress(s.packet.address);
  s.packet.destination = *ParseFtnAddress(s.packet.pktto);
  std::string image = Encode(s);
  EXPECT_EQ(image.substr(1740, 63), std::string("\x04out/\x08NEWFILES\x03"
                                                "All\x06"
                                                "Orvane\x09"
                                                "New files\x08"
                                                "2:5020/1\x06SECRET\x0b"
                                                "2:5020/9999",
                                                63));
  Settings read;
  ASSERT_TRUE(DecodeSettings(image, &read));
  EXPECT_EQ(read, s);
  EXPECT_FALSE(DecodeSettings(std::string_view(image).substr(0, 1740), &read));

  // A pktto that the text form would refuse is refused here too.
  std::string damaged = image;
  // The \x06, the length of the password that follows, picks the packet's pktto and not the link
  // with the same address, which is followed by \x02. The new text has 8 characters too, so only
  // the address itself is wrong.
  damaged.replace(damaged.find("2:5020/1\x06"), 8, "2:5020/x");
  EXPECT_FALSE(DecodeSettings(damaged, &read));
  EXPECT_EQ(read, s);
}

// Each of the packet's texts has a length byte too: one that does not fit
// stores no image, rather than one that reads back a cut value.
TEST(SettingsBinaryTest, PacketTextsLongerThanAStoredTextCannotBeStored) {
  const Settings base = Sample();
  const struct {
    const char* name;
    std::string PacketSettings::*text;
  } fields[] = {
      {"pktdir", &PacketSettings::pktdir},
      {"announcearea", &PacketSettings::announcearea},
      {"announceto", &PacketSettings::announceto},
      {"announcefrom", &PacketSettings::announcefrom},
      {"announcesubj", &PacketSettings::announcesubj},
      {"pktto", &PacketSettings::pktto},
      {"pktpassword", &PacketSettings::pktpassword},
      {"address", &PacketSettings::address},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.name);
    Settings s = base;
    s.packet.*field.text = std::string(256, 'x');
    std::string image = "untouched";
    EXPECT_FALSE(EncodeSettings(s, &image));
    EXPECT_EQ(image, "untouched");
    // 255 is the largest length one byte holds. The encoder looks at the length only: this is no
    // address, yet it is stored as pktto and address too.
    s.packet.*field.text = std::string(255, 'x');
    EXPECT_TRUE(EncodeSettings(s, &image));
  }
}

TEST(SettingsBinaryTest, EmptyCutlinesTable) {
  Settings s = Sample();
  s.cutlines.clear();
  s.links.clear();
  std::string image = Encode(s);
  EXPECT_EQ(image.size(), 1701u + 26u + (kNoHubNoHousekeeping + kNoRobot).size());
  EXPECT_EQ(image.substr(1687, 14), std::string("\x00\x00\x01\x00\x01\x00\x00"
                                                "\x00\x00\x01\x00\x01\x00\x00",
                                                14));
  EXPECT_EQ(image.substr(1727), kNoHubNoHousekeeping + kNoRobot);
}

TEST(SettingsBinaryTest, RoundTrip) {
  Settings s = Sample();
  s.origin = std::string(255, 'o');
  s.inbound = std::string(78, 'I') + "/";
  s.cutlines.insert(std::string(255, 'c'));
  Settings read;
  ASSERT_TRUE(DecodeSettings(Encode(s), &read));
  EXPECT_EQ(read, s);

  Settings plain;
  // The object still holds the settings read above, so this also shows that decoding replaces old
  // values and tables instead of adding to them.
  ASSERT_TRUE(DecodeSettings(Encode(plain), &read));
  EXPECT_EQ(read, plain);
}

TEST(SettingsBinaryTest, HubRoundTripAndRefusals) {
  const Settings hub = HubSample();
  const std::string image = Encode(hub);
  Settings read;
  ASSERT_TRUE(DecodeSettings(image, &read));
  EXPECT_EQ(read, hub);
  EXPECT_EQ(read.hub.DownlinksOf("nodelist").size(), 2u);
  for (std::size_t length = 1740; length < image.size(); ++length) {
    EXPECT_FALSE(DecodeSettings(std::string_view(image).substr(0, length), &read)) << length;
  }
  // What the configuration refuses is not taken from a damaged image either.
  Settings no_outbound = HubSample();
  no_outbound.hub.outbound.clear();
  Settings no_address = HubSample();
  no_address.hub.address = {};
  Settings hatch_only = HubSample();
  hatch_only.hub.forwards.clear();
  hatch_only.hub.outbound.clear();
  hatch_only.hub.address = {};
  // Encode expects success, so these are written without complaint and the decoder turns them
  // down: forwards without an outbound, forwards without an address, and a hatch with none of the
  // rest.
  for (const Settings* s : {&no_outbound, &no_address, &hatch_only}) {
    EXPECT_FALSE(DecodeSettings(Encode(*s), &read));
  }
  // A domain or a password that does not fit a stored text stores no image.
  Settings long_password = HubSample();
  long_password.hub.forwards["TOOLS"][0].password = std::string(256, 'p');
  std::string unused;
  EXPECT_FALSE(EncodeSettings(long_password, &unused));
}

// Purge lines, the lists and the page's title follow the hub's part; what
// the text form refuses is refused here too, and a text too long for its
// length byte stores no image.
TEST(SettingsBinaryTest, HousekeepingRoundTripAndRefusals) {
  Settings s = Sample();
  s.housekeeping.purge = {{"NODEDIFF", 14}, {"FIDO.*", kMaxPurgeDays}};
  s.housekeeping.filelist = "/srv/www/allfiles.txt";
  s.housekeeping.htmllist = "/srv/www/files.html";
  s.housekeeping.origin = "My Station";
  s.housekeeping.address = "2:5020/9999";
  const std::string image = Encode(s);
  EXPECT_EQ(image.substr(1766 + kNoHub.size()),
            std::string("\x02\x00\x02\x00\x01\x00"
                        "\x08NODEDIFF\x0e\x00\x00\x00"
                        "\x06"
                        "FIDO.*\xff\xc9\x9a\x3b"
                        "\x00"
                        "\x15/srv/www/allfiles.txt\x13/srv/www/files.html"
                        "\x0aMy Station\x0b"
                        "2:5020/9999",
                        96) +
                kNoRobot);
  Settings read;
  ASSERT_TRUE(DecodeSettings(image, &read));
  EXPECT_EQ(read, s);

  const std::size_t first_days = 1766 + kNoHub.size() + 6 + 9;
  for (uint8_t byte : {0, 0xff}) {  // 0 days, and more than nine digits
    std::string damaged = image;
    for (std::size_t i = 0; i < 4; ++i) damaged[first_days + i] = static_cast<char>(byte);
    EXPECT_FALSE(DecodeSettings(damaged, &read)) << int{byte};
  }
  EXPECT_EQ(read, s);

  Settings too_long = s;
  too_long.housekeeping.htmllist = std::string(256, 'h');
  std::string unused;
  EXPECT_FALSE(EncodeSettings(too_long, &unused));
}

TEST(SettingsBinaryTest, EveryCutImageIsRefused) {
  const std::string image = Encode(Sample());
  const Settings untouched;
  for (std::size_t length = 0; length < image.size(); ++length) {
    Settings read;
    ASSERT_FALSE(DecodeSettings(std::string_view(image).substr(0, length), &read))
        << "length " << length;
    ASSERT_EQ(read, untouched) << "length " << length;
  }
  Settings read;
  EXPECT_FALSE(DecodeSettings(image + '\0', &read));
  EXPECT_TRUE(DecodeSettings(image, &read));
}

TEST(SettingsBinaryTest, DamagedImages) {
  const std::string good = Encode(Sample());
  const std::size_t block = 12;
  const std::size_t texts = 1693;
  struct Change {
    std::size_t offset;
    uint8_t byte;
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
    bool usable;
  };
  // A length is checked against its field: 79 fits an 80-byte field and takes in the bytes behind
  // the old text, 80 does not. The capacity may exceed the count but not fall below it, so it is
  // raised along with the count where missing texts are to cause the refusal. With count 2, the
  // third text's length byte stands where the closing zero is due.
  const std::vector<Case> cases = {
      {"magic", {{0, 'p'}}, false},
      {"magic end", {{11, 0x1B}}, false},
      {"inbound length 80", {{block + 0, 80}}, false},
      {"badfiles length 79", {{block + 560, 79}}, true},
      {"badfiles length 80", {{block + 560, 80}}, false},
      {"origin length 255", {{block + 640, 255}}, true},
      {"switch byte 2", {{block + 1408, 2}}, false},
      {"replaces byte 255", {{block + 1416, 255}}, false},
      {"count above what follows", {{1687, 4}, {1689, 4}}, false},
      {"count far above what follows",
       {{1687, 0xFF}, {1688, 0xFF}, {1689, 0xFF}, {1690, 0xFF}},
       false},
      {"count below what follows", {{1687, 2}}, false},
      {"capacity below count", {{1689, 2}}, false},
      {"capacity above count", {{1689, 9}}, true},
      {"step other than 1", {{1691, 7}}, true},
      {"text length past the table", {{texts, 30}}, false},
      {"allow duplicates 1", {{good.size() - 1, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = good;
    for (const Change& change : c.changes) image[change.offset] = static_cast<char>(change.byte);
    Settings read;
    EXPECT_EQ(DecodeSettings(image, &read), c.usable);
  }
}

TEST(SettingsBinaryTest, EmptyTextInTableIsNoMember) {
  Settings s = Sample();
  s.cutlines = {"a"};
  std::string image = Encode(s);
  // Count 2: an empty text, then "a".
  std::string damaged = image.substr(0, 1687) + std::string("\x02\x00\x02\x00\x01\x00", 6) +
                        std::string(
                            "\x00\x01"
                            "a\x00",
                            4) +
                        std::string("\x00\x00\x01\x00\x01\x00\x00", 7) +
                        image.substr(image.size() - 26 - (kNoHubNoHousekeeping + kNoRobot).size());
  Settings read;
  ASSERT_TRUE(DecodeSettings(damaged, &read));
  EXPECT_EQ(read.cutlines, std::set<std::string>{"a"});
}

// A file written before links were kept ends after the cutlines table; it
// would run the station without its sender checks, so it is not used.
TEST(SettingsBinaryTest, ImageWithoutLinksIsRefused) {
  Settings s = Sample();
  std::string image = Encode(s);
  Settings read;
  EXPECT_FALSE(DecodeSettings(std::string_view(image).substr(0, 1711), &read));
  s.links.clear();
  image = Encode(s);
  ASSERT_TRUE(DecodeSettings(image, &read));
  EXPECT_TRUE(read.links.empty());
}

// Every text of the image has a length byte: a longer one makes the image
// impossible, rather than one that reads back other settings.
TEST(SettingsBinaryTest, TableTextsLongerThanTheirFieldCannotBeStored) {
  const std::string long_text(256, 'x');
  Settings cutlines;
  cutlines.cutlines = {"short", long_text};
  Settings address;
  address.links = {{"2:5020/1", "PW"}, {long_text, ""}};
  Settings password;
  password.links = {{"2:5020/1", long_text}};
  for (const Settings* s : {&cutlines, &address, &password}) {
    std::string image;
    EXPECT_FALSE(EncodeSettings(*s, &image));
  }
  Settings fits;
  fits.cutlines = {std::string(255, 'c')};
  // 255 letters are no address and still read back: a link's address is kept as text and not
  // checked here, unlike pktto.
  fits.links = {{std::string(255, 'a'), std::string(255, 'p')}};
  Settings read;
  ASSERT_TRUE(DecodeSettings(Encode(fits), &read));
  EXPECT_EQ(read, fits);
}

TEST(SettingsBinaryTest, TooManyCutlinesCannotBeStored) {
  Settings s;
  // The numbers are all different, so the set has 65536 members, one more than a 16-bit count can
  // express; cut to 16 bits it would be 0.
  for (int i = 0; i < 65536; ++i) s.cutlines.insert(std::to_string(i));
  std::string image;
  EXPECT_FALSE(EncodeSettings(s, &image));
}

}  // namespace
}  // namespace orvane

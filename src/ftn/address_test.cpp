#include "ftn/address.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace orvane {
namespace {

TEST(FtnAddressTest, ReadsEveryFormTheSettingsTake) {
  struct Case {
    const char* text;
    FtnAddress expected;
    const char* formatted;
  };
  const Case cases[] = {
      {"2:5020/9999", {2, 5020, 9999, 0, ""}, "2:5020/9999"},
      {"2:5020/9999.1", {2, 5020, 9999, 1, ""}, "2:5020/9999.1"},
      {"2:5020/9999@fidonet", {2, 5020, 9999, 0, "fidonet"}, "2:5020/9999"},
      {"  1:2/3.4@fsxnet \t", {1, 2, 3, 4, "fsxnet"}, "1:2/3.4"},
      {"2:2/2.2", {2, 2, 2, 2, ""}, "2:2/2.2"},
      {"2:5020/9999.0", {2, 5020, 9999, 0, ""}, "2:5020/9999"},
      {"65535:65535/65535.65535", {65535, 65535, 65535, 65535, ""}, "65535:65535/65535.65535"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseFtnAddress(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    EXPECT_EQ(FormatFtn4d(*parsed), c.formatted) << c.text;
  }
}

TEST(FtnAddressTest, RefusesWhatIsNoAddress) {
  for (const char* text :
       {"", "   ", "5020/9999", "2:5020", "2:/9999", "2:5020/", "0:5020/9999", "2:5020/9999.",
        "2:5020/9999.1.2", "2:5020/99x9", "-2:5020/9999", "2:65536/1", "2:5020/9999@",
        "2:5020/9999@fido net", "2 :5020/9999", "2:5020/9999 junk", "localhost"}) {
    EXPECT_FALSE(ParseFtnAddress(text).has_value()) << "'" << text << "'";
  }
}

TEST(FtnAddressTest, TwoDimensionalFormAndSameNode) {
  FtnAddress a = *ParseFtnAddress("2:5020/9999.1@fidonet");
  EXPECT_EQ(FormatFtn2d(a), "5020/9999");
  EXPECT_TRUE(SameNode(a, *ParseFtnAddress("2:5020/9999.1")));
  EXPECT_FALSE(SameNode(a, *ParseFtnAddress("2:5020/9999")));
  EXPECT_FALSE(SameNode(a, *ParseFtnAddress("1:5020/9999.1")));
}

TEST(FtnAddressTest, HoldsNodeFindsTheSameNodeWhateverItsDomain) {
  const std::vector<FtnAddress> nodes = {*ParseFtnAddress("2:5020/1"),
                                         *ParseFtnAddress("2:5020/9999.1@fidonet")};
  EXPECT_TRUE(HoldsNode(nodes, *ParseFtnAddress("2:5020/9999.1")));
  EXPECT_TRUE(HoldsNode(nodes, *ParseFtnAddress("2:5020/1@othernet")));
  EXPECT_FALSE(HoldsNode(nodes, *ParseFtnAddress("2:5020/9999")));
  EXPECT_FALSE(HoldsNode({}, *ParseFtnAddress("2:5020/1")));
}

TEST(FtnAddressTest, FiveDimensionalFormNamesTheDomainWhenThereIsOne) {
  EXPECT_EQ(FormatFtn5d(*ParseFtnAddress("2:5020/9999.1@fidonet")), "2:5020/9999.1@fidonet");
  EXPECT_EQ(FormatFtn5d(*ParseFtnAddress("2:5020/9999")), "2:5020/9999");
}

// The key tells nodes apart exactly as SameNode does, each number in a
// place of its own, and sorts them as their numbers do.
TEST(FtnAddressTest, NodeKeyIsSameNodeAsOneNumber) {
  const FtnAddress nodes[] = {
      {1, 0, 0, 0, ""},
      {1, 0, 0, 1, ""},
      {1, 0, 1, 0, ""},
      {1, 1, 0, 0, ""},
      {2, 0, 0, 0, ""},
      {2, 5020, 9999, 1, ""},
      {2, 5020, 9999, 1, "fidonet"},
      {2, 5020, 65535, 65535, ""},
      {2, 5021, 0, 0, ""},
      {65535, 65535, 65535, 65535, ""},
  };
  for (const FtnAddress& a : nodes) {
    for (const FtnAddress& b : nodes) {
      SCOPED_TRACE(FormatFtn5d(a) + " and " + FormatFtn5d(b));
      EXPECT_EQ(NodeKey(a) == NodeKey(b), SameNode(a, b));
      const auto numbers = [](const FtnAddress& n) {
        return std::make_tuple(n.zone, n.net, n.node, n.point);
      };
      EXPECT_EQ(NodeKey(a) < NodeKey(b), numbers(a) < numbers(b));
    }
  }
}

}  // namespace
}  // namespace orvane

/*
 * Feeds short keyword lists to ReadHubSettings and compares what comes back, be it a filled
 * HubSettings or the text of a start-up error. ListOf builds the list line by line and kLinks
 * supplies the downlinks' addresses and passwords. No configuration file is read here, so a
 * failure points at the reading of the hub lines or at the lookups of HubSettings itself. The last
 * test checks only how a path is put together.
 */
#include "config/hub_settings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace orvane {
namespace {

// 2:5020/9 must stay out of this list, as StartUpErrors expects it to be refused as no link. The
// point is held with a domain, yet a forward line that names it without one still gets its
// password.
const std::vector<Link> kLinks = {
    {"2:5020/1", "Secret"}, {"2:5020/3", ""}, {"2:5020/4.1@fidonet", "PointPw"}};

// Lines go in through AddLine alone, with no defaults, so a case that leaves out the address is
// seen as having none.
KeywordList ListOf(std::initializer_list<std::pair<const char*, const char*>> lines) {
  KeywordList list;
  for (const auto& [keyword, value] : lines) list.AddLine(keyword, value);
  return list;
}

TEST(HubSettings, AStationWithoutHubLinesNeedsNothing) {
  HubSettings hub;
  // No address either: a plain station is not asked for one.
  EXPECT_EQ(ReadHubSettings(ListOf({{"inbound", "in"}}), kLinks, &hub), "");
  EXPECT_FALSE(hub.IsHub());
  EXPECT_TRUE(hub.DownlinksOf("NODELIST").empty());
  // An outbound alone makes no hub.
  EXPECT_EQ(ReadHubSettings(ListOf({{"outbound", "/ftn/outb"}}), kLinks, &hub), "");
  EXPECT_FALSE(hub.IsHub());
  EXPECT_EQ(hub.outbound, "/ftn/outb/");
}

TEST(HubSettings, ForwardLinesByTagCaseBlindWithTheLinksPasswords) {
  HubSettings hub;
  ASSERT_EQ(ReadHubSettings(ListOf({{"address", "2:5020/2"},
                                    {"outbound", "/ftn/outb/"},
                                    {"forward", "nodelist 2:5020/1 2:5020/3"},
                                    {"FORWARD", "NodeList\t2:5020/4.1 2:5020/1"},
                                    {"forward", "tools 2:5020/3@fidonet"},
                                    {"hatch", "\"/ftn/hatch\""}}),
                            kLinks, &hub),
            "");
  EXPECT_TRUE(hub.IsHub());
  EXPECT_EQ(hub.address, (FtnAddress{2, 5020, 2, 0, ""}));
  EXPECT_EQ(hub.outbound, "/ftn/outb/");
  EXPECT_EQ(hub.hatch, "/ftn/hatch/");
  // Repeated lines of one tag add up; a node listed twice is there once.
  const std::vector<Downlink> nodelist = {
      {{2, 5020, 1, 0, ""}, "Secret"}, {{2, 5020, 3, 0, ""}, ""}, {{2, 5020, 4, 1, ""}, "PointPw"}};
  EXPECT_EQ(hub.DownlinksOf("NODELIST"), nodelist);
  EXPECT_EQ(hub.DownlinksOf("nodelist"), nodelist);
  ASSERT_EQ(hub.DownlinksOf("Tools").size(), 1u);
  // The domain comes from the forward line, since the link for 2:5020/3 is written without one.
  EXPECT_EQ(hub.DownlinksOf("Tools")[0].address.domain, "fidonet");
  EXPECT_TRUE(hub.DownlinksOf("OTHER").empty());
}

TEST(HubSettings, HatchAloneNeedsTheAddressButNoOutbound) {
  HubSettings hub;
  // The address follows the line that needs it and has blanks around it; neither the order nor the
  // blanks matter.
  ASSERT_EQ(ReadHubSettings(ListOf({{"hatch", "hatch"}, {"address", " 2:5020/1 "}}), kLinks, &hub),
            "");
  EXPECT_TRUE(hub.IsHub());
  EXPECT_EQ(hub.hatch, "hatch/");
  EXPECT_EQ(hub.address, (FtnAddress{2, 5020, 1, 0, ""}));
}

TEST(HubSettings, StartUpErrors) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> lines;
    const char* error;
  };
  // Messages give the tag in upper case, so nodelist is reported as NODELIST, while an address is
  // quoted as written.
  const Case cases[] = {
      {{{"address", "2:5020/2"}, {"outbound", "o"}, {"forward", "NODELIST 2:5020/1 2:5020/9"}},
       "forward NODELIST: 2:5020/9 is not a link"},
      {{{"address", "2:5020/2"}, {"outbound", "o"}, {"forward", "nodelist 2:5020/x"}},
       "forward NODELIST: 2:5020/x is no node address"},
      {{{"address", "2:5020/2"}, {"outbound", "o"}, {"forward", "NODELIST"}},
       "forward NODELIST names no downlink"},
      {{{"address", "2:5020/2"}, {"outbound", "o"}, {"forward", ""}},
       "forward without an area tag"},
      {{{"address", "2:5020/2"}, {"forward", "NODELIST 2:5020/1"}},
       "forward needs the mailer's outbound (outbound DIR)"},
      {{{"outbound", "o"}, {"forward", "NODELIST 2:5020/1"}},
       "forward and hatch need this station's address (address ZONE:NET/NODE)"},
      {{{"hatch", "h"}, {"address", ""}},
       "forward and hatch need this station's address (address ZONE:NET/NODE)"},
      {{{"hatch", "h"}, {"address", "2:2/2.2 nonsense"}},
       "address 2:2/2.2 nonsense is no node address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    HubSettings hub;
    // A mark set beforehand shows that a refused list leaves the caller's settings as they were.
    hub.hatch = "untouched/";
    EXPECT_EQ(ReadHubSettings(ListOf(c.lines), kLinks, &hub), c.error);
    EXPECT_EQ(hub.hatch, "untouched/");
  }
}

TEST(HubSettings, OutgoingTicsLieBesideTheConfiguration) {
  EXPECT_EQ(OutgoingTicDir("/home/fido/station/"), "/home/fido/station/ticout/");
}

}  // namespace
}  // namespace orvane

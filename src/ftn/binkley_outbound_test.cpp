#include "ftn/binkley_outbound.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvane {
namespace {

struct OutboundCase {
  const char* outbound;
  FtnAddress node;
  uint16_t own_zone;
  const char* flow;
  const char* busy;
};

void PrintTo(const OutboundCase& c, std::ostream* out) {
  *out << c.outbound << " " << FormatFtn4d(c.node) << " (own zone " << c.own_zone << ")";
}

class NodeOutboundTest : public ::testing::TestWithParam<OutboundCase> {};

TEST_P(NodeOutboundTest, NamesAsBinkdReadsThem) {
  const OutboundCase& c = GetParam();
  NodeOutbound names = NodeOutboundOf(c.outbound, c.node, c.own_zone);
  EXPECT_EQ(names.flow, c.flow);
  EXPECT_EQ(names.busy, c.busy);
  std::string flow(c.flow);
  EXPECT_EQ(names.dir, flow.substr(0, flow.rfind('/') + 1));
}

INSTANTIATE_TEST_SUITE_P(
    ZonesAndPoints, NodeOutboundTest,
    ::testing::Values(
        // The station's own zone: the outbound itself; net and node in four
        // lower-case hex digits each.
        OutboundCase{"/ftn/outb",
                     {2, 5020, 2, 0, ""},
                     2,
                     "/ftn/outb/139c0002.flo",
                     "/ftn/outb/139c0002.bsy"},
        // A trailing separator changes nothing.
        OutboundCase{"/ftn/outb/",
                     {2, 5020, 2, 0, ""},
                     2,
                     "/ftn/outb/139c0002.flo",
                     "/ftn/outb/139c0002.bsy"},
        // The domain is not part of the name.
        OutboundCase{"/ftn/outb",
                     {2, 5020, 2, 0, "fidonet"},
                     2,
                     "/ftn/outb/139c0002.flo",
                     "/ftn/outb/139c0002.bsy"},
        // Another zone: ".zzz" with three lower-case hex digits.
        OutboundCase{"/ftn/outb",
                     {1, 0xABCD, 0xEF, 0, ""},
                     2,
                     "/ftn/outb.001/abcd00ef.flo",
                     "/ftn/outb.001/abcd00ef.bsy"},
        OutboundCase{"/ftn/outb",
                     {2, 5020, 2, 0, ""},
                     1,
                     "/ftn/outb.002/139c0002.flo",
                     "/ftn/outb.002/139c0002.bsy"},
        OutboundCase{"/ftn/outb",
                     {255, 1, 1, 0, ""},
                     2,
                     "/ftn/outb.0ff/00010001.flo",
                     "/ftn/outb.0ff/00010001.bsy"},
        OutboundCase{"/ftn/outb",
                     {4095, 0, 0, 0, ""},
                     1,
                     "/ftn/outb.fff/00000000.flo",
                     "/ftn/outb.fff/00000000.bsy"},
        // A point: below the node's ".pnt" directory, "0000pppp", the busy
        // flag beside its flow file.
        OutboundCase{"/ftn/outb",
                     {2, 5020, 2, 7, ""},
                     2,
                     "/ftn/outb/139c0002.pnt/00000007.flo",
                     "/ftn/outb/139c0002.pnt/00000007.bsy"},
        OutboundCase{"/ftn/outb",
                     {2, 5020, 2, 0xFFFF, ""},
                     2,
                     "/ftn/outb/139c0002.pnt/0000ffff.flo",
                     "/ftn/outb/139c0002.pnt/0000ffff.bsy"},
        // A point in another zone.
        OutboundCase{"/ftn/outb",
                     {3, 0x10, 0x20, 0x30, ""},
                     2,
                     "/ftn/outb.003/00100020.pnt/00000030.flo",
                     "/ftn/outb.003/00100020.pnt/00000030.bsy"},
        // A relative outbound stays relative.
        OutboundCase{"outb", {2, 1, 2, 0, ""}, 2, "outb/00010002.flo", "outb/00010002.bsy"}));

TEST(ZoneOutboundDir, OwnZoneIsTheOutboundItself) {
  EXPECT_EQ(ZoneOutboundDir("/ftn/outb", 2, 2), "/ftn/outb/");
  EXPECT_EQ(ZoneOutboundDir("/ftn/outb/", 21, 2), "/ftn/outb.015/");
}

}  // namespace
}  // namespace orvane

#include "config/settings_binary.h"

#include <cstdint>

#include "config/filefix_settings.h"
#include "config/housekeeping_settings.h"
#include "config/hub_settings.h"
#include "config/packet_settings.h"
#include "util/binary_io.h"

namespace orvane {

namespace {

// Both count characters without the length byte, so a path takes 80 bytes and a text 256. The
// block is 8 * 80 + 4 * 256 + 9 switches + 2 for logbufsize = 1675 bytes, which has to stay equal
// to kSettingsBlockSize.
constexpr std::size_t kPathField = 79;
constexpr std::size_t kTextField = 255;

// FitsBlock must have passed before this runs, since nothing here reports a text that is too long.
void EncodeBlock(const Settings& s, BinaryWriter& w) {
  w.FixedText(s.inbound, kPathField);
  w.FixedText(s.filebase, kPathField);
  w.FixedText(s.msgtxtfile, kPathField);
  w.FixedText(s.logname, kPathField);
  w.FixedText(s.tempdir, kPathField);
  w.FixedText(s.headerfile, kPathField);
  w.FixedText(s.footerfile, kPathField);
  w.FixedText(s.badfiles, kPathField);
  w.FixedText(s.origin, kTextField);
  w.FixedText(s.address, kTextField);
  w.FixedText(s.prefixtolog, kTextField);
  w.Bool(s.checkcrc);
  w.Bool(s.announce);
  w.Bool(s.addmsgid);
  w.Bool(s.extractdiz);
  w.Bool(s.cutgraph.desc);
  w.Bool(s.cutgraph.diz);
  w.Bool(s.cutgraph.spc);
  w.Bool(s.cutgraph.notxt);
  w.Bool(s.replaces);
  w.FixedText(s.longdescstr, kTextField);
  w.I16(s.logbufsize);
}

// The chain stops at the first field that fails, leaving s partly filled; the caller therefore
// passes a scratch object.
bool DecodeBlock(BinaryReader& r, Settings& s) {
  return r.FixedText(&s.inbound, kPathField) && r.FixedText(&s.filebase, kPathField) &&
         r.FixedText(&s.msgtxtfile, kPathField) && r.FixedText(&s.logname, kPathField) &&
         r.FixedText(&s.tempdir, kPathField) && r.FixedText(&s.headerfile, kPathField) &&
         r.FixedText(&s.footerfile, kPathField) && r.FixedText(&s.badfiles, kPathField) &&
         r.FixedText(&s.origin, kTextField) && r.FixedText(&s.address, kTextField) &&
         r.FixedText(&s.prefixtolog, kTextField) && r.Bool(&s.checkcrc) && r.Bool(&s.announce) &&
         r.Bool(&s.addmsgid) && r.Bool(&s.extractdiz) && r.Bool(&s.cutgraph.desc) &&
         r.Bool(&s.cutgraph.diz) && r.Bool(&s.cutgraph.spc) && r.Bool(&s.cutgraph.notxt) &&
         r.Bool(&s.replaces) && r.FixedText(&s.longdescstr, kTextField) && r.I16(&s.logbufsize);
}

// Every text fits its field: a cut value read back would be another path.
bool FitsBlock(const Settings& s) {
  // One path of 80 characters is enough to make the whole encoding fail.
  for (const std::string* path : {&s.inbound, &s.filebase, &s.msgtxtfile, &s.logname, &s.tempdir,
                                  &s.headerfile, &s.footerfile, &s.badfiles}) {
    if (path->size() > kPathField) return false;
  }
  for (const std::string* text : {&s.origin, &s.address, &s.prefixtolog, &s.longdescstr}) {
    if (text->size() > kTextField) return false;
  }
  // The tables' texts have length bytes too: a longer one would come back cut.
  for (const std::string& text : s.cutlines) {
    if (text.size() > kTextField) return false;
  }
  for (const Link& link : s.links) {
    if (link.address.size() > kTextField || link.password.size() > kTextField) return false;
  }
  // The packet and hub texts are not covered here; their own writers report failure.
  return true;
}

}  // namespace

bool EncodeSettings(const Settings& settings, std::string* image) {
  if (!FitsBlock(settings)) return false;
  if (!FitsStoredTable(settings.cutlines.size())) return false;
  BinaryWriter w;
  w.Bytes(kSettingsMagic);
  EncodeBlock(settings, w);
  w.WriteTableHead(static_cast<uint16_t>(settings.cutlines.size()));
  for (const std::string& text : settings.cutlines) w.Text(text, kTextField);
  w.WriteTableTail();
  // The trusted links follow as a table of their own; a file without them
  // comes from before links existed and is not used.
  if (!FitsStoredTable(settings.links.size())) return false;
  w.WriteTableHead(static_cast<uint16_t>(settings.links.size()));
  for (const Link& link : settings.links) {
    w.Text(link.address, kTextField);
    w.Text(link.password, kTextField);
  }
  w.WriteTableTail();
  // Then the announcement packet's settings; an image from before them ends
  // early and is not used.
  if (!WritePacketSettings(settings.packet, &w)) return false;
  if (!WriteHubSettings(settings.hub, &w)) return false;
  if (!WriteHousekeepingSettings(settings.housekeeping, &w)) return false;
  // Then the filefix robot's; an image from before them ends early.
  if (!WriteFilefixSettings(settings.filefix, &w)) return false;
  *image = w.data();
  return true;
}

bool DecodeSettings(std::string_view image, Settings* settings) {
  BinaryReader r(image);
  if (!r.Expect(kSettingsMagic)) return false;
  Settings read;
  if (!DecodeBlock(r, read)) return false;
  TableHead head;
  if (!r.ReadTableHead(&head) || head.capacity < head.count) return false;
  for (uint16_t i = 0; i < head.count; ++i) {
    std::string text;
    if (!r.Text(&text, kTextField)) return false;
    // An empty text can stand in the table but is no member of the set.
    if (!text.empty()) read.cutlines.insert(std::move(text));
  }
  if (!r.ReadTableTail()) return false;
  TableHead links;
  if (!r.ReadTableHead(&links) || links.capacity < links.count) return false;
  for (uint16_t i = 0; i < links.count; ++i) {
    Link link;
    if (!r.Text(&link.address, kTextField) || !r.Text(&link.password, kTextField)) return false;
    read.links.push_back(std::move(link));
  }
  if (!r.ReadTableTail()) return false;
  if (!ReadPacketSettings(&r, &read.packet)) return false;
  if (!ReadHubSettings(&r, &read.hub)) return false;
  if (!ReadHousekeepingSettings(&r, &read.housekeeping)) return false;
  if (!ReadFilefixSettings(&r, &read.filefix) || !r.AtEnd()) return false;
  *settings = std::move(read);
  return true;
}

}  // namespace orvane

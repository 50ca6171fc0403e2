/*
 * Fills a station's inbound with four data files and five TICs that lead a run down different
 * paths. One map supplies both the file contents and the checksums, so a TIC with a computed Crc
 * line matches its file by construction. Data files are written byte for byte, the TICs with CR LF
 * line ends.
 */
#include "support/mixed_inbound.h"

#include "support/tic_builder.h"

namespace orvane::testing {

const std::map<std::string, std::string>& MixedIncoming() {
  // Built on the first call and kept for the rest of the process, so callers may hold the returned
  // reference.
  static const std::map<std::string, std::string> incoming = {
      {"TOOLS101.ZIP", "tools release 1.01"},
      {"NEWS.TXT", "today's news"},
      {"DIFF.A23", "nodelist difference"},
      {"DAMAGED.ZIP", "damaged on the way"},
  };
  return incoming;
}

void WriteMixedInbound(Station& station, const std::string& inbound) {
  const auto& incoming = MixedIncoming();
  // The separator is added here, so `inbound` is given without one: "in" leads to "in/A.TIC".
  const std::string dir = inbound + "/";
  for (const auto& [name, content] : incoming) station.Write(dir + name, content);
  station.WriteDos(dir + "A.TIC", TicBuilder()
                                      .Line("Area TOOLS")
                                      .Line("File TOOLS101.ZIP")
                                      .Line("Replaces TOOLS1*.ZIP")
                                      .Line("Desc The new tools")
                                      .Line("Crc " + Crc32Hex(incoming.at("TOOLS101.ZIP")))
                                      .Text());
  station.WriteDos(dir + "B.TIC", TicBuilder()
                                      .Line("Area NEWS")
                                      .Line("File NEWS.TXT")
                                      .Line("LDesc Today's news")
                                      .Line("LDesc   in two lines")
                                      .Line("Crc " + Crc32Hex(incoming.at("NEWS.TXT")))
                                      .Text());
  station.WriteDos(dir + "C.TIC", TicBuilder()
                                      .Line("Area NODE.DIFFS")
                                      .Line("File DIFF.A23")
                                      .Line("Crc " + Crc32Hex(incoming.at("DIFF.A23")))
                                      .Text());
  // The checksum is a fixed 0 instead of one computed from the content, which makes DAMAGED.ZIP
  // the damaged file.
  station.WriteDos(dir + "D.TIC",
                   TicBuilder().Line("Area TOOLS").Line("File DAMAGED.ZIP").Line("Crc 0").Text());
  // GONE.ZIP is not in the map, so nothing by that name is written.
  station.WriteDos(dir + "E.TIC", TicBuilder().Line("Area TOOLS").Line("File GONE.ZIP").Text());
}

}  // namespace orvane::testing

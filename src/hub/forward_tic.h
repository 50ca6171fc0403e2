// The TIC a hub sends on with a file it has filed: which downlinks get one,
// and its lines. Pure: the caller hands in what was received and filed, the
// station's address, the clock and the program's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "ftn/address.h"

namespace orvane {

// The file as it lies in its area.
struct FiledFile {
  std::string name;  // the name as filed
  int64_t size = 0;
  uint32_t crc = 0;
};

// What every TIC of one forward shares.
struct ForwardSource {
  const KeywordList* received = nullptr;  // the TIC as received (or a completed hatch TIC)
  FiledFile file;
  FtnAddress own;            // this station's address
  int64_t unix_seconds = 0;  // now, in seconds since 1970 UTC
  std::string created_by;    // the program's name and version
};

// The received nodes a forwarded TIC's Seenby lines name at most. A sender
// chooses how many lines a TIC has, and every downlink would get them all;
// a file's way through a network names far fewer nodes than this.
inline constexpr std::size_t kMaxForwardedSeenBy = 1024;

// The downlinks of the area that get the file: every one in `area_downlinks`
// except the node the TIC came from (its From), every node named in its
// Seenby lines, and this station itself; in the order of `area_downlinks`.
std::vector<Downlink> ForwardTargets(const std::vector<Downlink>& area_downlinks,
                                     const KeywordList& received, const FtnAddress& own);

// The lines of the TIC for `to`, one of `targets` (all the TIC's receivers),
// without line ends: Area (the first received, as the pipeline files by it:
// 50 characters, case kept), Origin (the first received), From (this
// station), To, File (as filed), Lfile (when that name is no 8.3 name),
// Size, Crc (eight hex digits), the received Desc, LDesc and Replaces lines,
// Created by, the received Path lines and one of this station, then one
// Seenby line for each node named: those the received Seenby lines name, in
// the order first named (the last kMaxForwardedSeenBy of them), this
// station and each target. Every node is named once, in 4D form; words of
// Seenby lines that are no address are left out. Pw when `to` has a
// password.
std::vector<std::string> ForwardTicLines(const ForwardSource& source, const Downlink& to,
                                         const std::vector<Downlink>& targets);

// The lines joined, each ended by CR LF.
std::string ForwardTicText(const std::vector<std::string>& lines);

// The TIC `text` (ForwardTicText) with `password` as its Pw line: every Pw
// line it holds taken out, and one Pw line last when `password` is not
// empty.
std::string WithTicPassword(std::string_view text, std::string_view password);

}  // namespace orvane

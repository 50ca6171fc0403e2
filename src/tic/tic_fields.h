// How the TIC keywords the pipeline uses are taken from a TIC's list: widths,
// case, and what an absent keyword gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/keyword_list.h"

namespace orvane {

// AREA, cut to 50, upper case.
std::string TicAreaTag(const KeywordList& tic);
// ORIGIN + " via " + FROM, cut to 60; absent parts are empty.
std::string TicSender(const KeywordList& tic);
// FILE, whole: an 8.3 name upper-cased, a long name as written (KeptName);
// empty when absent.
std::string TicFileName(const KeywordList& tic);
// The long name of the file, LFILE or else FULLNAME, kept as TicFileName
// keeps FILE; empty when neither is there.
std::string TicLongName(const KeywordList& tic);
// REPLACES, whole, kept as TicFileName keeps FILE; empty when absent or empty.
std::string TicReplaces(const KeywordList& tic);
// SIZE as a decimal number of bytes; -1 when absent or not a number.
int64_t TicSize(const KeywordList& tic);
// CRC, cut to 255, upper case; empty when absent or empty.
std::string TicCrcText(const KeywordList& tic);

// True when a FILE value cannot name a file of the inbound directory: it is
// longer than any name a host takes, it has a drive or directory part, it is the name of an area's
// list or of its companions, which filing would overwrite, or it names a TIC (".TIC", or a TIC's
// marker ".TI$"), which filing would take from its own processing and publish with its password.
bool NamesNoInboundFile(std::string_view file_name);

}  // namespace orvane

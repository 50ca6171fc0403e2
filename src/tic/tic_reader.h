// Reads one TIC file into a KeywordList.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/keyword_list.h"
#include "platform/host.h"
#include "util/crc32.h"

namespace orvane {

// A TIC is a few hundred bytes; one larger than this is damaged (or made to
// tie the station up) and is not read whole.
inline constexpr int64_t kMaxTicSize = 1024 * 1024;

struct TicRead {
  bool opened = false;     // false: the file could not be opened; the list is empty
  bool too_large = false;  // the file holds more than kMaxTicSize bytes; the
                           // list holds the lines of the first kMaxTicSize
  // Size and CRC of the bytes that were read, when they were all of the
  // file's (not after a Ctrl-Z that ended the text early, nor for a TIC too
  // large): the proof of this TIC, without reading it again.
  FileProof proof;
  // The handle showed no read-only attribute: the TIC may be deleted
  // without a look at it first (Host::DeleteWritable).
  bool writable = false;
  explicit operator bool() const { return opened; }
};

// Reads the TIC's lines into `list`, in time proportional to the TIC's size.
TicRead ReadTic(Host& host, KeywordList& list, std::string_view path);

}  // namespace orvane

// The TICs a hub has made for its downlinks, in a directory of the station's
// own (OutgoingTicDir) until the mailer has sent and deleted them. Each
// forward to each downlink has a TIC of its own name, so that its flow line
// marks that one forward.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// "xxxxxxxx.tic": the serial in eight lower-case hex digits. Serials come
// from the clock and are handed out by the forward plans
// (hub/forwarder.h), so that names do not come back for many years.
std::string OutgoingTicName(uint32_t serial);

// Makes the directory `dir` for the user of the station alone, as what it
// holds carries the downlinks' passwords: 0, also when it exists; otherwise
// the error.
DosError MakeOutgoingTicDir(Host& host, std::string_view dir);

// Writes the TIC under `path` in one step (making its directory, as
// MakeOutgoingTicDir, when missing): 0,
// also when a file of that name is there already (a run that ended after
// writing it: what is there is whole); otherwise the error.
DosError WriteOutgoingTic(Host& host, std::string_view path, std::string_view text);

// The name a TIC of `serial` is rewritten under, beside it, before it is
// renamed into place: "xxxxxxxx.fwt".
std::string OutgoingTicRewriteName(uint32_t serial);

// Gives the TIC of `serial` in `dir` (ending with a separator) `password`
// as its Pw line (WithTicPassword, hub/forward_tic.h), rewritten in one step
// when it holds another: until the new text stands, the old one does. 0,
// also when nothing needed changing; otherwise the error, the TIC as it was.
DosError RenewOutgoingTicPassword(Host& host, std::string_view dir, uint32_t serial,
                                  std::string_view password);

}  // namespace orvane

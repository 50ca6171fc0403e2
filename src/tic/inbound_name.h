// The name under which a TIC's file is taken from the inbound and filed.
// Senders write a long name straight into FILE, or an 8.3 alias into FILE
// and the long name into LFILE or FULLNAME, and send the file under either.
#pragma once

#include <string>
#include <string_view>

#include "config/keyword_list.h"
#include "platform/host.h"

namespace orvane {

// The FILE name (TicFileName) when the inbound holds it, or when it holds
// neither name; the long name (TicLongName) when only that one is there. A
// long name that the inbound holds comes back as the inbound writes it: the
// file keeps that name, its case included. `inbound` ends with a separator.
std::string InboundFileName(Host& host, const KeywordList& tic, std::string_view inbound);

}  // namespace orvane

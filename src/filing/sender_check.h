// Trusted senders. A TIC names the node that sent it (FROM) and may carry a
// password (PW); with links configured, only a configured link with the
// right password gets its files filed. Passwords are never shown or logged.
#pragma once

#include <string>
#include <string_view>

#include "config/keyword_list.h"
#include "config/settings.h"

namespace orvane {

enum class SenderVerdict { kAccepted, kUnknownSender, kBadPassword };

// The address without an "@domain" and without a ".0" point, trimmed.
std::string NormalizeAddress(std::string_view address);

// kAccepted when no link is configured, or FROM is a link whose password
// (when it has one) equals PW ignoring case; a missing PW does not.
SenderVerdict CheckSender(const Settings& settings, const KeywordList& tic);

}  // namespace orvane

#include "filing/sender_check.h"

#include "util/text.h"

namespace orvane {

std::string NormalizeAddress(std::string_view address) {
  std::string text(address);
  Trim(text);
  std::size_t at = text.find('@');
  if (at != std::string::npos) text.resize(at);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
    text.resize(text.size() - 2);
  }
  return text;
}

SenderVerdict CheckSender(const Settings& settings, const KeywordList& tic) {
  if (settings.links.empty()) return SenderVerdict::kAccepted;
  const std::string& from = tic.GetValue("FROM");
  if (IsAbsent(from)) return SenderVerdict::kUnknownSender;
  std::string sender = NormalizeAddress(from);
  for (const Link& link : settings.links) {
    if (NormalizeAddress(link.address) != sender) continue;
    if (link.password.empty()) return SenderVerdict::kAccepted;
    const std::string& pw = tic.GetValue("PW");
    if (IsAbsent(pw)) return SenderVerdict::kBadPassword;
    return UpCaseCopy(TrimCopy(pw)) == UpCaseCopy(link.password) ? SenderVerdict::kAccepted
                                                                 : SenderVerdict::kBadPassword;
  }
  return SenderVerdict::kUnknownSender;
}

}  // namespace orvane

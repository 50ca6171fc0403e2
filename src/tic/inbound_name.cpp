#include "tic/inbound_name.h"

#include "tic/long_names.h"
#include "tic/tic_fields.h"

namespace orvane {

namespace {

// The entry's name as stored, when the inbound holds a file of this name.
bool FindInInbound(Host& host, std::string_view inbound, std::string_view name,
                   std::string* stored) {
  if (name.empty() || NamesNoInboundFile(name)) return false;
  std::string path(inbound);
  path.append(name);
  bool is_directory = false;
  return host.ProbeName(path, &is_directory, stored) == kDosOk && !is_directory;
}

}  // namespace

std::string InboundFileName(Host& host, const KeywordList& tic, std::string_view inbound) {
  std::string name = TicFileName(tic);
  std::string long_name = TicLongName(tic);
  // An 8.3 name without a long name is the answer whether or not the
  // inbound holds it: no lookup is needed to tell.
  if (long_name.empty() && IsDosName(name)) return name;
  std::string stored;
  if (!FindInInbound(host, inbound, name, &stored)) {
    if (!FindInInbound(host, inbound, long_name, &stored)) return name;
    name = std::move(long_name);
  }
  // An 8.3 name keeps DOS's upper case; a long name the case it arrived in.
  return IsDosName(name) ? name : stored;
}

}  // namespace orvane

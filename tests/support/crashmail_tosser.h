// Debian's crashmail as the tosser behind the station: a scratch
// configuration with an inbound it tosses from and a *.MSG area of its own
// for the announcement's echo tag, a call that tosses, and a reader of the
// messages it stored (FTS-0001 stored messages: a 190-byte header and the
// text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_dir.h"

namespace orvane::testing {

struct TosserSetup {
  std::string aka = "2:5020/1";      // the tosser's own address
  std::string link = "2:5020/9999";  // the node whose packets it takes
  std::string password;              // what the link's packets must carry
  std::string area = "NEWFILES";     // the echo tag of its one area
};

// What a tosser that carries netmail needs besides: where its netmail area
// lies (its own msg/netmail when empty), and lines of crashmail's
// configuration behind the NODE line (ROUTE, AKA, further NODE lines).
struct NetmailSetup {
  std::string netmail_dir;
  std::vector<std::string> lines;
};

struct StoredMessage {
  std::string area;  // the echo tag of the area it was stored in
  int number = 0;    // N of N.msg
  std::string from;
  std::string to;
  std::string subject;
  std::string date;
  uint16_t orig_node = 0;
  uint16_t orig_net = 0;
  uint16_t dest_node = 0;
  uint16_t dest_net = 0;
  uint16_t attribute = 0;
  std::string msgid;                 // what follows "^AMSGID: "
  std::vector<std::string> kludges;  // the ^A lines, without the ^A
  std::vector<std::string> lines;    // every other line, in order
};

// Reads one stored message; false when the file is shorter than its header.
bool ReadStoredMessage(const std::string& path, StoredMessage* out);

struct TossResult {
  int exit_code = -1;
  std::string output;  // crashmail's console text
};

class CrashmailTosser {
 public:
  explicit CrashmailTosser(const TosserSetup& setup = {}, const NetmailSetup& netmail = {});

  const TosserSetup& setup() const { return setup_; }
  // Where packets are put for the tosser, without a trailing separator.
  std::string inbound() const { return dir_.Sub("inbound"); }
  std::string ConfigPath() const { return dir_.Sub("crashmail.prefs"); }

  // Where it puts the packets it makes, without a trailing separator.
  std::string outbound() const { return dir_.Sub("outbound"); }

  // Runs "crashmail SETTINGS <config> TOSS".
  TossResult Toss() const;
  // Runs "crashmail SETTINGS <config> SCAN": what waits in its areas to be
  // sent is packed into its outbound.
  TossResult Scan() const;
  // The stored messages of the area `tag` (the announcement's area, "BAD"
  // or "NETMAIL"), by number.
  std::vector<StoredMessage> Messages(std::string_view tag) const;
  std::vector<StoredMessage> Messages() const { return Messages(setup_.area); }
  // Names left in the inbound (a packet crashmail refused is renamed .bad).
  std::vector<std::string> InboundLeft() const;
  // crashmail's log, for failure messages.
  std::string Log() const { return dir_.Read("crashmail.log"); }

 private:
  std::string AreaDir(std::string_view tag) const;
  TossResult RunCrashmail(const char* what) const;

  TosserSetup setup_;
  NetmailSetup netmail_;
  ScratchDir dir_;
};

}  // namespace orvane::testing

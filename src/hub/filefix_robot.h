// The filefix robot: before the inbound is scanned, every message of the
// netmail area that is addressed to one of the robot's names at this
// station and not yet received is a request of a downlink. A request from
// a link with its filefix password in the subject has its commands done
// (hub/filefix_request.h); any other is refused. Each request gets one
// reply, written into the netmail area for the tosser to send, and is then
// marked received; requests are never deleted.
//
// The order makes a run that ends anywhere lose no change: a change is in
// FORWARDS.CFG, and a file sent again in its forward plan, before the reply
// is written, and the reply is written before the request is marked
// received. A later run at most does one request again, and answers a
// repeated "+TAG" with "already subscribed".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/area_table.h"
#include "config/filefix_settings.h"
#include "config/forwards_file.h"
#include "config/hub_settings.h"
#include "config/link.h"
#include "ftn/netmail_area.h"
#include "ftn/netmail_kludges.h"
#include "ftn/packet.h"
#include "hub/filefix_request.h"
#include "hub/forwarder.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// A request's text is read up to this many bytes; the rest is not looked at.
inline constexpr std::size_t kMaxRequestText = 64 * 1024;

// What the robot reads of the station.
struct FilefixStation {
  const FilefixSettings& filefix;
  // The hub's settings of the main configuration alone (its address,
  // outbound and the sysop's forward lines).
  const HubSettings& configured;
  const std::vector<Link>& links;
  const AreaTable& areas;
  std::string serials_path;  // the station's MSGID serials (ftn/msgid_serials.h)
  std::string outgoing_dir;  // the outgoing TIC directory (OutgoingTicDir)
  std::string badfiles;      // where a damaged plan goes; empty: it stays
  ProductId product;
};

// The description lines of the file `file_name` in the area directory
// `area_dir` (ending with a separator), as its list holds them; the run
// hands it down from the file lists, which the robot does not read itself.
using FileDescriber =
    std::function<std::vector<std::string>(const std::string& area_dir, const std::string& name)>;

class FilefixRobot {
 public:
  // `subscriptions` is FORWARDS.CFG as read; the robot changes it as it
  // writes `forwards`.
  FilefixRobot(Host& host, Reporter& reporter, const FilefixStation& station,
               ForwardsFile& forwards, Subscriptions& subscriptions, FileDescriber describe)
      : host_(host),
        reporter_(reporter),
        station_(station),
        forwards_(forwards),
        subscriptions_(subscriptions),
        describe_(std::move(describe)),
        area_(host, station.filefix.netmaildir) {}
  FilefixRobot(const FilefixRobot&) = delete;
  FilefixRobot& operator=(const FilefixRobot&) = delete;

  // Answers every request of the netmail area, lowest number first. Only
  // while the run holds the station lock. Warns of a missing netmail area
  // and of entries under message names that are no messages, and passes
  // them by.
  void AnswerRequests();

 private:
  // True when a header names the robot and the message is not yet received.
  bool ToTheRobot(const StoredHeader& header) const;
  // True for a message whose sender is named as robots are (one of the
  // robot's own names, or AreaFix): another station's robot.
  bool FromARobot(const StoredHeader& header) const;
  // True when the message is a request to the robot at this station.
  bool IsRequest(const NetmailMessage& message, const NetmailAddresses& addresses) const;
  void Answer(const NetmailMessage& message, const NetmailAddresses& addresses);
  // The link's verdict: "" when it may use the robot, else why not (for the
  // log; the reply never tells).
  std::string Refusal(const NetmailMessage& message, const FtnAddress& node) const;
  std::vector<std::string> HelpText();
  // Sends the file of `job` to `node` again; the reply's result.
  std::string Resend(const NetmailMessage& request, const FtnAddress& node, const ResendJob& job);
  bool WriteReply(const NetmailMessage& request, const NetmailAddresses& addresses,
                  const std::vector<std::string>& body);
  void MarkReceived(const NetmailMessage& message);
  std::string Heading(const FtnAddress& node) const;

  Host& host_;
  Reporter& reporter_;
  const FilefixStation& station_;
  ForwardsFile& forwards_;
  Subscriptions& subscriptions_;
  FileDescriber describe_;
  NetmailArea area_;
  // The forwarding of every file sent again in the run, made at the first:
  // one batch and one wait for each node, however many files the requests
  // name. `resend_to_` holds the area and node of the file at hand.
  HubSettings resend_to_;
  std::unique_ptr<Forwarder> resender_;
};

}  // namespace orvane

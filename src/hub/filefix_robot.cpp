#include "hub/filefix_robot.h"

#include <algorithm>

#include "areas/area_list_names.h"
#include "config/keyword_list.h"
#include "ftn/msgid_serials.h"
#include "hub/filefix_commands.h"
#include "hub/filefix_reply.h"
#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"
#include "util/shown_text.h"
#include "util/temp_file.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::string_view kLabel = "Filefix .. ";
// What is kept of a request's MSGID for the reply's REPLY line.
constexpr std::size_t kMaxMsgid = 128;
// What is read of the station's own help text.
constexpr std::size_t kMaxHelpLines = 1000;

bool SameName(std::string_view a, std::string_view b) { return UpCaseCopy(a) == UpCaseCopy(b); }

}  // namespace

void FilefixRobot::AnswerRequests() {
  const FilefixSettings& filefix = station_.filefix;
  if (!filefix.answers()) return;
  area_.RemoveLeftovers();
  MsgidSerials(host_, station_.serials_path).RemoveLeftover();
  std::vector<MessageEntry> entries;
  if (area_.List(&entries) != kDosOk) {
    reporter_.LineAndLog('!', "Warning: netmaildir " + ShownText(filefix.netmaildir) +
                                  " is missing, no filefix request answered");
    reporter_.Line();
    return;
  }
  for (const MessageEntry& entry : entries) {
    // The header first: the text of a message that is no request (most of
    // a tosser's netmail area) is not read.
    NetmailMessage message;
    const std::string shown = "Warning: netmail " + ShownText(entry.name);
    switch (area_.Read(entry, 0, &message)) {
      case MessageRead::kOk:
        break;
      case MessageRead::kNotRegular:
        reporter_.LineAndLog('!', shown + " is no regular file, passed by");
        reporter_.Line();
        continue;
      case MessageRead::kTooShort:
        reporter_.LineAndLog('!', shown + " is too short to be a message, passed by");
        reporter_.Line();
        continue;
      case MessageRead::kMalformed:
        reporter_.LineAndLog('!', shown + " has a malformed header, passed by");
        reporter_.Line();
        continue;
    }
    if (!ToTheRobot(message.header)) continue;
    // Changed since its header was read: it is met again by the next run.
    if (area_.Read(entry, kMaxRequestText, &message) != MessageRead::kOk) continue;
    const NetmailAddresses addresses =
        NetmailAddressesOf(message.header, message.text, station_.configured.address.zone);
    if (IsRequest(message, addresses)) Answer(message, addresses);
  }
  // The lines of the files sent again written and the nodes' flags given
  // back before the inbound's forwards take them.
  if (resender_) resender_->Finish();
}

bool FilefixRobot::ToTheRobot(const StoredHeader& header) const {
  if ((header.attribute & kMsgReceived) != 0) return false;
  const std::string to = TrimCopy(header.to);
  const std::vector<std::string>& names = station_.filefix.names;
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return SameName(name, to); });
}

bool FilefixRobot::FromARobot(const StoredHeader& header) const {
  const std::string from = TrimCopy(header.from);
  const std::vector<std::string>& names = station_.filefix.names;
  return SameName(from, "AreaFix") ||
         std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return SameName(name, from); });
}

bool FilefixRobot::IsRequest(const NetmailMessage& message,
                             const NetmailAddresses& addresses) const {
  const FtnAddress& own = station_.configured.address;
  // Its own replies come from this station: never requests.
  if (!SameNode(addresses.to, own) || SameNode(addresses.from, own)) return false;
  return ToTheRobot(message.header);
}

std::string FilefixRobot::Refusal(const NetmailMessage& message, const FtnAddress& node) const {
  const Link* link = LinkOf(station_.links, node);
  if (link == nullptr) return "not a link";
  std::string password = link->password;
  for (const FilefixPassword& entry : station_.filefix.passwords) {
    if (SameNode(entry.address, node)) password = entry.password;
  }
  if (password.empty()) return "no filefix password";
  if (!SameName(TrimCopy(message.header.subject), password)) return "wrong password";
  return {};
}

std::string FilefixRobot::Heading(const FtnAddress& node) const {
  return station_.filefix.names.front() + " at " + FormatFtn4d(station_.configured.address) +
         " for " + FormatFtn4d(node) + ":";
}

void FilefixRobot::Answer(const NetmailMessage& message, const NetmailAddresses& addresses) {
  const FtnAddress& node = addresses.from;
  const std::string request = "request " + ShownText(message.name) + " of " + FormatFtn4d(node);
  reporter_.Show(kLabel, request);
  reporter_.Log('%', "Filefix " + request);
  // A request that cannot be marked would be answered, and its files sent
  // again, in every run.
  if (const DosError error = area_.CheckMarkable(message); error != kDosOk) {
    reporter_.Error("Can not mark " + ShownText(message.name) + " received (error " +
                    DecimalText(error) + "), the request waits for the next run");
    return;
  }
  std::vector<std::string> body = {Heading(node), ""};

  const std::string refusal = Refusal(message, node);
  if (!refusal.empty()) {
    reporter_.Show(kLabel, "refused: " + refusal);
    reporter_.Log('!', "Filefix " + request + " refused: " + refusal);
    // Another station's robot (a reply of its own, or a forged sender)
    // gets no answer: two robots would refuse each other for ever.
    if (FromARobot(message.header)) {
      reporter_.Show(kLabel, "no reply to a robot");
      MarkReceived(message);
      reporter_.Line();
      return;
    }
    body.push_back("Your request was refused: " + FormatFtn4d(node) +
                   " is not a link of this station,");
    body.push_back("or the subject of your request is not its filefix password.");
    if (WriteReply(message, addresses, body)) MarkReceived(message);
    reporter_.Line();
    return;
  }

  const std::vector<FilefixCommand> commands = ParseFilefixRequest(message.text);
  const bool wants_help = std::any_of(
      commands.begin(), commands.end(),
      [](const FilefixCommand& command) { return command.kind == FilefixCommand::Kind::kHelp; });
  const std::vector<std::string> help = wants_help ? HelpText() : std::vector<std::string>{};
  const FilefixContext context{station_.areas, station_.configured, station_.filefix.deny, help};
  Subscriptions changed = subscriptions_;
  RequestOutcome outcome = DoFilefixRequest(context, node, commands, &changed);
  if (message.text_cut) {
    outcome.lines.push_back("The rest of your request, past 64 KiB, was not read.");
  }

  // The change is on the disk before the reply says it is made.
  if (!(changed == subscriptions_)) {
    const DosError error = forwards_.Write(changed);
    if (error != kDosOk) {
      reporter_.Error("Can not write FORWARDS.CFG (error " + DecimalText(error) +
                      "), the request waits for the next run");
      return;
    }
    subscriptions_ = std::move(changed);
  }
  for (const std::string& change : outcome.changes) {
    reporter_.Show(kLabel, FormatFtn4d(node) + " " + change);
    reporter_.Log('#', "Filefix: " + FormatFtn4d(node) + " " + change);
  }
  for (const ResendJob& job : outcome.resends) {
    outcome.lines[job.line] = job.shown + ": " + Resend(message, node, job);
  }
  body.insert(body.end(), outcome.lines.begin(), outcome.lines.end());
  if (WriteReply(message, addresses, body)) MarkReceived(message);
  reporter_.Line();
}

std::vector<std::string> FilefixRobot::HelpText() {
  const FilefixSettings& filefix = station_.filefix;
  if (!filefix.filefixhelp.empty()) {
    TextReader reader(host_);
    if (reader.Open(filefix.filefixhelp)) {
      std::vector<std::string> lines;
      std::string line;
      while (lines.size() < kMaxHelpLines && reader.ReadLine(&line)) {
        lines.push_back(ShownText(line));
      }
      return lines;
    }
    reporter_.LineAndLog('!', "Warning: can not read filefixhelp " +
                                  ShownText(filefix.filefixhelp) + ", the built-in help is sent");
  }
  return BuiltInFilefixHelp(filefix.names.front());
}

std::string FilefixRobot::Resend(const NetmailMessage& request, const FtnAddress& node,
                                 const ResendJob& job) {
  const std::string no_file = "no such file in " + job.tag;
  const std::optional<std::size_t> index = station_.areas.FindArea(job.tag);
  if (!index) return no_file;
  std::string dir = station_.areas.records()[*index].directory;
  // Only a file of the area's own: no hidden name, no list of the area's.
  if (dir.empty() || job.file.front() == '.' || IsProtectedListName(UpCaseCopy(job.file))) {
    return no_file;
  }
  AddBackslash(dir);
  bool is_directory = false;
  std::string stored;
  if (host_.ProbeName(dir + job.file, &is_directory, &stored) != kDosOk || is_directory) {
    return no_file;
  }
  const std::string path = dir + stored;
  // A regular file in the directory itself: a link there is not followed.
  ScopedFile file(host_);
  FileHandle handle = kNoHandle;
  DirEntry opened;
  if (host_.OpenRegular(path, &handle, &opened) != kDosOk) return no_file;
  file.Adopt(handle);
  const CrcResult crc = OpenFileCrc32(host_, file.get(), opened.size);
  file.Close();
  if (!crc.ok) return no_file;

  KeywordList received;
  received.AddLine("AREA", job.tag);
  received.AddLine("ORIGIN", FormatFtn4d(station_.configured.address));
  const std::vector<std::string> description = describe_(dir, stored);
  if (!description.empty()) received.AddLine("DESC", description.front());
  if (description.size() > 1) {
    for (const std::string& line : description) received.AddLine("LDESC", line);
  }
  FiledForward filing;
  filing.received = &received;
  filing.area = job.tag;
  filing.file_path = path;
  filing.file = FiledFile{stored, crc.size, crc.value};
  // The request stands for the TIC a forward is made from.
  filing.source_tic = area_.dir() + request.name;
  filing.source_proof = FileProof{request.size, request.crc};

  const Link* link = LinkOf(station_.links, node);
  // The forwarder plans and carries for the downlinks it is given at each
  // call: this file's area goes to the requesting node alone.
  resend_to_.address = station_.configured.address;
  resend_to_.outbound = station_.configured.outbound;
  resend_to_.forwards.clear();
  resend_to_.forwards[CutCopy(job.tag, kMaxHubTagLength)] = {
      Downlink{node, link != nullptr ? link->password : std::string()}};
  if (!resender_) {
    resender_ = std::make_unique<Forwarder>(host_, resend_to_, station_.areas, station_.badfiles,
                                            station_.outgoing_dir, reporter_);
  }
  PlannedForwards planned;
  // A plan an earlier run made for this request is taken again.
  const std::string error = resender_->Plan(filing, EarlierPlans::kPossible, &planned);
  if (!error.empty()) {
    reporter_.Error(error);
    return "can not be sent now, ask again later";
  }
  resender_->Carry(planned);
  reporter_.Log('&',
                "Filefix: " + stored + " of " + job.tag + " sent again to " + FormatFtn4d(node));
  return "sent again";
}

bool FilefixRobot::WriteReply(const NetmailMessage& request, const NetmailAddresses& addresses,
                              const std::vector<std::string>& body) {
  ReplyAddressing addressing;
  addressing.from_name = station_.filefix.names.front();
  addressing.from = station_.configured.address;
  addressing.to_name = ShownText(request.header.from);
  addressing.to = addresses.from;
  addressing.reply_to = CutCopy(ShownText(MsgidOf(request.text)), kMaxMsgid);
  addressing.when = host_.Now();
  addressing.product = station_.product;

  const int parts = ReplyPartCount(addressing, body);
  MsgidSerials serials(host_, station_.serials_path);
  const SerialPlan plan =
      PlanSerials(std::nullopt, serials.Last(), NowSeconds(addressing.when), parts);
  DosError error = serials.Record(plan.last);
  if (error == kDosOk) {
    for (const std::string& bytes : ReplyMessages(addressing, body, plan.first_fresh)) {
      uint32_t number = 0;
      error = area_.Add(bytes, &number);
      if (error != kDosOk) break;
      const std::string reply =
          "reply " + MessageName(number) + " to " + FormatFtn4d(addresses.from);
      reporter_.Show(kLabel, reply);
      reporter_.Log('%', "Filefix " + reply);
    }
  }
  if (error == kDosOk) return true;
  reporter_.Error("Can not write a reply into " + ShownText(area_.dir()) + " (error " +
                  DecimalText(error) + "), the request waits for the next run");
  return false;
}

void FilefixRobot::MarkReceived(const NetmailMessage& message) {
  const DosError error = area_.MarkReceived(message);
  if (error == kDosOk) return;
  reporter_.Error("Can not mark " + ShownText(message.name) + " received (error " +
                  DecimalText(error) + "), it is answered again by the next run");
}

}  // namespace orvane

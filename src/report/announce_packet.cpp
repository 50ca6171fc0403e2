#include "report/announce_packet.h"

#include <algorithm>
#include <vector>

#include "ftn/echomail_lines.h"
#include "ftn/msgid_serials.h"
#include "ftn/packet_file.h"
#include "report/announce_layout.h"
#include "util/format.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// Longer than any line the announcement writes; a longer one would be cut.
constexpr std::size_t kMaxTextLine = 64 * 1024;

// The MSGID lines of the messages: the text's own for the first when the
// plan takes it, then the planned serials counting up.
class MsgidSeries {
 public:
  MsgidSeries(const std::optional<std::string>& text_line, const std::string& address)
      : address_(address) {
    if (!text_line) return;
    if (std::optional<MsgidParts> parts = ParseMsgidLine(*text_line)) {
      text_line_ = *text_line;
      address_ = parts->address;
      text_serial_ = parts->serial;
    }
  }

  // The serial of the text's MSGID line, when it has one that can be read.
  std::optional<uint32_t> text_serial() const { return text_serial_; }
  void Use(const SerialPlan& plan) {
    take_text_line_ = plan.takes_text_serial;
    next_serial_ = plan.first_fresh;
  }

  std::string Next() {
    if (take_text_line_) {
      take_text_line_ = false;
      return text_line_;
    }
    return MsgidLine(address_, next_serial_++);
  }
  // The longest line Next gives.
  std::size_t LongestLine() const {
    return std::max(text_line_.size(), MsgidLine(address_, 0).size());
  }

 private:
  std::string text_line_;
  std::string address_;
  std::optional<uint32_t> text_serial_;
  bool take_text_line_ = false;
  uint32_t next_serial_ = 0;
};

// Where a message's tearline and origin come from.
enum class Trailer {
  kCopy,    // the message ends before the text's own: it repeats them
  kInText,  // the last message, which holds the text's end
};

class MessageWriter {
 public:
  MessageWriter(PacketFile& packet, const PacketSettings& settings, const AnnouncementPost& post,
                MsgidSeries& msgids, const std::vector<std::string>& trailer, int parts)
      : packet_(packet),
        settings_(settings),
        post_(post),
        msgids_(msgids),
        trailer_(trailer),
        parts_(parts) {}

  void Begin() {
    ++part_;
    MessageHead head;
    head.origin = settings_.origin;
    head.destination = settings_.destination;
    head.when = post_.when;
    head.to = settings_.announceto;
    head.from = settings_.announcefrom;
    head.subject = PartSubject(settings_.announcesubj, part_, parts_, kMaxSubject);
    packet_.BeginMessage(head);
    Line(AreaLine(settings_.announcearea));
    Line(msgids_.Next());
    Line(PidLine(post_.product.name, post_.product.major, post_.product.minor));
    Line(TzutcLine(post_.when.utc_offset_minutes));
  }

  void End(Trailer trailer) {
    if (trailer == Trailer::kCopy) {
      for (const std::string& line : trailer_) Line(line);
    }
    Line(SeenByLine(settings_.origin));
    Line(PathLine(settings_.origin));
    packet_.EndMessage();
  }

  void Line(std::string_view line) {
    if (line.find('\0') == std::string_view::npos) {
      packet_.Text(line);
    } else {
      packet_.Text(RemoveChars(line, std::string_view("\0", 1)));
    }
    packet_.Text(std::string_view(&kFidoLineEnd, 1));
  }

 private:
  PacketFile& packet_;
  const PacketSettings& settings_;
  const AnnouncementPost& post_;
  MsgidSeries& msgids_;
  const std::vector<std::string>& trailer_;
  const int parts_;
  int part_ = 0;
};

}  // namespace

PostResult PostAnnouncement(Host& host, const PacketSettings& settings,
                            const AnnouncementPost& post) {
  PostResult result;
  if (!settings.writes_packet()) return result;
  TextReader reader(host);
  if (!reader.Open(post.text_path)) {
    result.error = kDosFileNotFound;
    return result;
  }
  // First the text's ends, then where it is cut, then the packet: three
  // reads of a file the system has cached, instead of the text in memory.
  AnnounceLayout layout;
  std::string line;
  while (reader.ReadLine(&line, kMaxTextLine)) layout.Add(line);
  reader.Close();

  MsgidSeries msgids(layout.msgid_line(), settings.address);
  const std::size_t overhead =
      BodyLineSize(AreaLine(settings.announcearea)) + msgids.LongestLine() + 1 +
      BodyLineSize(PidLine(post.product.name, post.product.major, post.product.minor)) +
      BodyLineSize(TzutcLine(post.when.utc_offset_minutes)) +
      BodyLineSize(SeenByLine(settings.origin)) + BodyLineSize(PathLine(settings.origin));
  PartPlanner planner(layout, overhead);
  if (!reader.Open(post.text_path)) {
    result.error = kDosFileNotFound;
    return result;
  }
  while (reader.ReadLine(&line, kMaxTextLine)) planner.Add(line);
  reader.Close();
  const std::vector<std::size_t> starts = planner.Finish();
  const int parts = static_cast<int>(starts.size()) + 1;

  MsgidSerials serials(host, post.serials_path);
  const SerialPlan plan =
      PlanSerials(msgids.text_serial(), serials.Last(), NowSeconds(post.when), parts);
  // Recorded before the packet can be seen: a run that ends between the two
  // has used up serials, never given one twice.
  result.error = serials.Record(plan.last);
  if (result.error != kDosOk) return result;
  msgids.Use(plan);

  PacketHeader header;
  header.origin = settings.origin;
  header.destination = settings.destination;
  header.when = post.when;
  header.password = settings.pktpassword;
  header.version_major = post.product.major;
  header.version_minor = post.product.minor;
  const uint32_t stamp = static_cast<uint32_t>(post.when.unix_seconds);
  PacketFile packet(host);
  result.error = packet.Begin(settings.pktdir, header, stamp * 100u + post.when.hundredths);
  if (result.error != kDosOk) return result;

  if (!reader.Open(post.text_path)) {
    result.error = kDosFileNotFound;
    return result;
  }
  MessageWriter message(packet, settings, post, msgids, layout.trailer(), parts);
  message.Begin();
  std::size_t next_start = 0;
  for (std::size_t number = 0; reader.ReadLine(&line, kMaxTextLine); ++number) {
    if (number < layout.body_start()) continue;
    if (next_start < starts.size() && number == starts[next_start]) {
      message.End(Trailer::kCopy);
      message.Begin();
      ++next_start;
    }
    message.Line(line);
  }
  reader.Close();
  message.End(Trailer::kInText);

  result.error = packet.Finish(stamp, &result.packet_path);
  if (result.error == kDosOk) result.messages = parts;
  return result;
}

void RemovePostLeftovers(Host& host, const PacketSettings& settings,
                         const std::string& serials_path) {
  if (!settings.writes_packet()) return;
  RemovePacketLeftovers(host, settings.pktdir);
  MsgidSerials(host, serials_path).RemoveLeftover();
}

}  // namespace orvane

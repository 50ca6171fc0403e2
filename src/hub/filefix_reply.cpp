#include "hub/filefix_reply.h"

#include "ftn/echomail_lines.h"
#include "ftn/netmail_kludges.h"
#include "ftn/stored_message.h"
#include "report/announce_layout.h"
#include "util/product.h"

namespace orvane {

namespace {

// The kludges of a part before its body, with the serial it gets.
std::vector<std::string> KludgeLines(const ReplyAddressing& a, uint32_t serial) {
  std::vector<std::string> lines = {IntlLine(a.to, a.from)};
  if (a.from.point != 0) lines.push_back(FmptLine(a.from.point));
  if (a.to.point != 0) lines.push_back(ToptLine(a.to.point));
  lines.push_back(MsgidLine(FormatFtn5d(a.from), serial));
  if (!a.reply_to.empty()) lines.push_back(ReplyLine(a.reply_to));
  lines.push_back(PidLine(a.product.name, a.product.major, a.product.minor));
  return lines;
}

std::string Tearline() { return std::string("--- ") + kProductName; }

// The first line of each part, by index into `lines`: each part is filled
// until the next line would pass the limit, and takes at least one line.
std::vector<std::size_t> PartStarts(const ReplyAddressing& a,
                                    const std::vector<std::string>& lines) {
  std::size_t overhead = BodyLineSize(Tearline());
  for (const std::string& line : KludgeLines(a, 0)) overhead += BodyLineSize(line);
  std::vector<std::size_t> starts = {0};
  std::size_t size = overhead;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t line_size = BodyLineSize(lines[i]);
    if (size + line_size > kMaxMessageBody && i > starts.back()) {
      starts.push_back(i);
      size = overhead;
    }
    size += line_size;
  }
  return starts;
}

std::string PartText(const ReplyAddressing& a, uint32_t serial,
                     std::vector<std::string>::const_iterator first,
                     std::vector<std::string>::const_iterator last) {
  std::string text;
  auto add = [&text](const std::string& line) {
    text += line;
    text += kFidoLineEnd;
  };
  for (const std::string& line : KludgeLines(a, serial)) add(line);
  for (auto line = first; line != last; ++line) add(*line);
  add(Tearline());
  return text;
}

}  // namespace

int ReplyPartCount(const ReplyAddressing& addressing, const std::vector<std::string>& lines) {
  return static_cast<int>(PartStarts(addressing, lines).size());
}

std::vector<std::string> ReplyMessages(const ReplyAddressing& a,
                                       const std::vector<std::string>& lines,
                                       uint32_t first_serial) {
  const std::vector<std::size_t> starts = PartStarts(a, lines);
  const int parts = static_cast<int>(starts.size());
  StoredHeader header;
  header.from = a.from_name;
  header.to = a.to_name;
  header.date = FidoDateText(a.when);
  header.orig_zone = a.from.zone;
  header.orig_net = a.from.net;
  header.orig_node = a.from.node;
  header.orig_point = a.from.point;
  header.dest_zone = a.to.zone;
  header.dest_net = a.to.net;
  header.dest_node = a.to.node;
  header.dest_point = a.to.point;
  header.attribute = kMsgPrivate | kMsgLocal | kMsgKillSent;
  std::vector<std::string> messages;
  for (int part = 0; part < parts; ++part) {
    header.subject = PartSubject(kFilefixReplySubject, part + 1, parts, kStoredSubjectLimit);
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(starts[part]);
    const auto last = part + 1 < parts
                          ? lines.begin() + static_cast<std::ptrdiff_t>(starts[part + 1])
                          : lines.end();
    messages.push_back(EncodeStoredMessage(
        header, PartText(a, first_serial + static_cast<uint32_t>(part), first, last)));
  }
  return messages;
}

}  // namespace orvane

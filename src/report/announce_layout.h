// What a finished announcement text holds, and where a message body too
// large for one message is cut. AnnounceLayout reads the text once for its
// ends: the MSGID line at its top and the tearline and origin at its end.
// PartPlanner then takes the same lines again and finds the cuts: only
// between file blocks, so that a file's block never spans two messages.
//
// Both keep a few numbers and at most three lines, never the text: the
// announcement of a run that filed ten thousand files is read again rather
// than held.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/tic_labels.h"

namespace orvane {

// The label that opens every file block, behind the block's empty line:
// the area line AnnounceFile::AddFile writes first.
inline constexpr std::string_view kBlockLabel = kAreaLabel;
// The largest message body that is still sent as one message.
inline constexpr std::size_t kMaxMessageBody = 32 * 1024;

class AnnounceLayout {
 public:
  // The next line of the text, without its line end.
  void Add(std::string_view line);

  // The text's first line when it is a MSGID line: the message takes it.
  const std::optional<std::string>& msgid_line() const { return msgid_line_; }
  // The line number (from 0) of the first line of the message body.
  std::size_t body_start() const { return msgid_line_ ? 1 : 0; }
  // The tearline and the origin line (or the tearline alone) that end the
  // text; empty when the text does not end with a tearline.
  const std::vector<std::string>& trailer() const { return trailer_; }
  // The trailer's bytes in a message body, line ends included.
  std::size_t trailer_size() const { return trailer_size_; }
  // The line number of the trailer's first line; the line count when there
  // is no trailer.
  std::size_t trailer_start() const { return trailer_.empty() ? line_count_ : trailer_start_; }
  std::size_t line_count() const { return line_count_; }

 private:
  std::optional<std::string> msgid_line_;
  std::vector<std::string> trailer_;
  std::size_t trailer_size_ = 0;
  std::size_t trailer_start_ = 0;
  std::size_t line_count_ = 0;
};

// Cuts the body into messages of at most `limit` bytes where whole blocks
// allow: each message is filled with blocks until the next would not fit,
// and takes at least one block, also one alone larger than `limit`.
// `overhead` is what every message adds to its share of the lines (AREA
// line, kludges, SEEN-BY and PATH, line ends included); each message also
// carries the trailer.
class PartPlanner {
 public:
  PartPlanner(const AnnounceLayout& layout, std::size_t overhead,
              std::size_t limit = kMaxMessageBody);
  // The lines of the text again, from the first, in order.
  void Add(std::string_view line);
  // The line numbers at which the second, third, ... message starts, each at
  // the empty line of a file block; empty when the whole fits one message.
  std::vector<std::size_t> Finish();

 private:
  // Puts the stretch of lines just ended (the part before the first block,
  // or one block) into the current message or starts the next with it.
  void CloseUnit();

  const std::size_t body_start_;
  const std::size_t trailer_start_;
  const std::size_t base_;  // overhead and trailer: what every message holds
  const std::size_t limit_;
  std::size_t number_ = 0;  // of the next line
  std::size_t unit_first_ = 0;
  std::size_t unit_size_ = 0;
  bool unit_is_block_ = false;
  bool previous_empty_ = false;
  std::size_t current_;     // bytes of the message being filled
  std::size_t blocks_ = 0;  // blocks in it
  std::vector<std::size_t> starts_;
};

// The bytes a text line takes in a message body: its bytes without NULs,
// which would end the message text, and one CR.
std::size_t BodyLineSize(std::string_view line);

}  // namespace orvane

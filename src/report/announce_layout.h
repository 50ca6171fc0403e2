// What a finished announcement text holds, found from its lines as they are
// read: the MSGID line at its top, where each file block starts, and the
// tearline and origin at its end. From that it decides where a message body
// too large for one message is cut: only between file blocks, so that a
// file's block never spans two messages.
//
// It keeps a few numbers per file block, not the lines, so that the text of
// a run that filed ten thousand files is read twice rather than held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The label that opens every file block, behind the block's empty line.
inline constexpr std::string_view kBlockLabel = "Area ..... ";
// The largest message body that is still sent as one message.
inline constexpr std::size_t kMaxMessageBody = 32 * 1024;

class AnnounceLayout {
 public:
  // The next line of the text, without its line end.
  void Add(std::string_view line);

  // The text's first line when it is a MSGID line: the message takes it.
  const std::optional<std::string>& msgid_line() const { return msgid_line_; }
  // The tearline and the origin line (or the tearline alone) that end the
  // text; empty when the text does not end with a tearline.
  const std::vector<std::string>& trailer() const { return trailer_; }
  // The line number (from 0) of the trailer's first line; the line count
  // when there is no trailer.
  std::size_t trailer_start() const;
  std::size_t line_count() const { return line_count_; }

  // The line numbers at which the second, third, ... message starts, each at
  // the empty line of a file block. `overhead` is what every message adds
  // to its share of the lines (AREA line, kludges, SEEN-BY and PATH, line
  // ends included); each message repeats the trailer. A message takes at
  // least one file block, also one alone larger than `limit`. Empty when
  // the whole fits one message.
  std::vector<std::size_t> PartStarts(std::size_t overhead,
                                      std::size_t limit = kMaxMessageBody) const;

 private:
  // A stretch of lines that stays in one message: what comes before the
  // first block, and each block (the last with the footer and trailer).
  struct Unit {
    std::size_t first_line = 0;
    std::size_t size = 0;  // bytes in a message body, one CR per line
  };

  std::optional<std::string> msgid_line_;
  std::vector<Unit> units_{Unit{}};
  std::vector<std::string> trailer_;
  std::size_t trailer_size_ = 0;
  std::size_t trailer_start_ = 0;
  std::size_t line_count_ = 0;
  bool previous_empty_ = false;
};

// The bytes a text line takes in a message body: its bytes without NULs,
// which would end the message text, and one CR.
std::size_t BodyLineSize(std::string_view line);

}  // namespace orvane

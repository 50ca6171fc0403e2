// A *.MSG netmail area as tossers keep it (crashmail's MSG areas among
// them): a directory of stored messages (ftn/stored_message.h) named by
// their numbers, "1.msg", "2.msg", .... Names are read case-blind; a new
// message gets a lower-case name, the only form crashmail reads.
//
// What the area holds is remote input: a message is read only when it is a
// regular file (no link is followed, no pipe waited on), and only so much of
// its text as the caller takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/stored_message.h"
#include "platform/host.h"

namespace orvane {

// The name of message `number`: "N.msg".
std::string MessageName(uint32_t number);
// The number of a message name (digits, ".msg", any case), or 0 for any
// other name. Numbers are 1 to 999999999.
uint32_t MessageNumberOf(std::string_view name);

// One entry of the area under a message name.
struct MessageEntry {
  uint32_t number = 0;
  std::string name;  // as stored on disk
  bool is_directory = false;
};

// One message as read.
struct NetmailMessage {
  uint32_t number = 0;
  std::string name;
  StoredHeader header;
  std::string text;        // from behind the header to its NUL, at most the limit asked for
  bool text_cut = false;   // the text went on past the limit
  std::string head_bytes;  // the header as the file held it
  int64_t size = 0;        // of the file
  uint32_t crc = 0;        // of the bytes read (the header and the text as far as read)
};

enum class MessageRead {
  kOk,
  kNotRegular,  // a directory, a link, a pipe or a device under a message name
  kTooShort,    // fewer bytes than a header
  kMalformed,   // a header whose texts lack their NUL
};

class NetmailArea {
 public:
  // `dir` ends with a separator.
  NetmailArea(Host& host, std::string dir) : host_(host), dir_(std::move(dir)) {}

  const std::string& dir() const { return dir_; }
  // The entries under message names, by number, lowest first (of two names
  // of one number, the first in byte order). 0, or 3 when the directory is
  // missing.
  DosError List(std::vector<MessageEntry>* out);
  // Reads the message of `entry`, its text up to `text_limit` bytes (0: its
  // header alone). A read error after opening raises a runtime error.
  MessageRead Read(const MessageEntry& entry, std::size_t text_limit, NetmailMessage* out);
  // Writes a new message holding `bytes` (EncodeStoredMessage) under the
  // number one above the highest the area holds, never a lower free one:
  // the highest of its last listing (made here when there was none) or of
  // the messages written since, moved on past every number a tosser took in
  // the meantime. Written whole under a temporary name (SpoolTempName),
  // flushed to the disk and renamed, so that a tosser never sees it half
  // written. 0 with *number set, or the DOS error of the step that failed
  // (nothing is left then).
  DosError Add(std::string_view bytes, uint32_t* number);
  // Sets the Received attribute of the message read as `message`, in
  // place. 0; kDosAccessDenied when the file is read-only or its header no
  // longer is what was read (another program changed it meanwhile); else
  // the DOS error of the step that failed.
  DosError MarkReceived(const NetmailMessage& message);
  // What MarkReceived would give now, changing nothing: 0 when the message
  // read as `message` can be marked.
  DosError CheckMarkable(const NetmailMessage& message);
  // Removes the temporary files of messages that killed runs left. Only
  // while the run holds the station lock.
  void RemoveLeftovers();

 private:
  Host& host_;
  std::string dir_;
  // The highest number listed or written, once the area was listed: a run
  // that writes many replies lists the area once, not once for each.
  std::optional<uint32_t> highest_;
};

}  // namespace orvane

// One packet file in a directory that a tosser reads. It is written as it
// goes under a temporary name of this program's own beside its final place
// (".orvane-pkt-<8 hex>.tmp": hidden, and matched by no tosser's search for
// packets or bundles), then flushed to the
// disk and renamed to a name that does not exist yet, eight hexadecimal
// digits and ".pkt": the tosser never sees a packet half written, and an
// existing packet is never overwritten. A packet that is not finished (an
// error, or a runtime error raised while its text was read) leaves nothing.
//
// Failure by result: the first failing call's DOS error is kept, every later
// step does nothing, and Finish reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/packet.h"
#include "platform/host.h"
#include "util/temp_file.h"

namespace orvane {

class PacketFile {
 public:
  explicit PacketFile(Host& host) : host_(host), file_(host) {}
  ~PacketFile();
  PacketFile(const PacketFile&) = delete;
  PacketFile& operator=(const PacketFile&) = delete;

  // Creates the temporary file in `dir` (made when missing; it ends with a
  // separator) and writes the header. `seed` picks the temporary name
  // (PacketTempName), counted on while one of that name exists. 0 or the
  // error.
  DosError Begin(std::string_view dir, const PacketHeader& header, uint32_t seed);
  // The packed message head; its text follows through Text.
  void BeginMessage(const MessageHead& head);
  // Bytes of the current message's text (no NUL among them).
  void Text(std::string_view bytes);
  // Ends the current message's text with its NUL.
  void EndMessage();
  // Ends the packet, writes it to the disk and renames it to the first free
  // name from "<hex of seed>.pkt" on, counting up. 0 with the packet's path
  // in *path, or the error (the temporary file is then gone).
  DosError Finish(uint32_t seed, std::string* path);

 private:
  void Put(std::string_view bytes);
  void FlushBuffer();
  // Closes and deletes the temporary file.
  void Discard();

  Host& host_;
  std::string dir_;
  std::string temp_path_;
  ScopedFile file_;
  std::string buffer_;
  DosError error_ = kDosOk;
};

// "<8 lower-case hex digits>.pkt".
std::string PacketName(uint32_t number);
// ".orvane-pkt-<8 lower-case hex digits>.tmp", the name a packet is written
// under.
std::string PacketTempName(uint32_t number);
// True for a name PacketTempName gives (any case).
bool IsPacketTempName(std::string_view name);
// Deletes every file of such a name in `dir` (ending with a separator): the
// packets that killed runs did not finish. Only while the run holds the
// station lock, when no run of the station is writing one.
void RemovePacketLeftovers(Host& host, std::string_view dir);

}  // namespace orvane

#include "ftn/packet_file.h"

#include <vector>

#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;
// Names tried before giving up: far more packets than a tosser leaves behind.
constexpr uint32_t kNameAttempts = 4096;

constexpr std::string_view kTempKind = "pkt";

}  // namespace

std::string PacketName(uint32_t number) { return LowerHex(number, 8) + ".pkt"; }

std::string PacketTempName(uint32_t number) { return SpoolTempName(kTempKind, number); }

bool IsPacketTempName(std::string_view name) { return IsSpoolTempName(kTempKind, name); }

void RemovePacketLeftovers(Host& host, std::string_view dir) {
  RemoveSpoolTemps(host, dir, kTempKind);
}

PacketFile::~PacketFile() { Discard(); }

DosError PacketFile::Begin(std::string_view dir, const PacketHeader& header, uint32_t seed) {
  dir_ = std::string(dir);
  if (!DirExists(host_, dir_) && !MakeDirTree(host_, dir_)) return error_ = kDosPathNotFound;
  for (uint32_t n = 0; n < kNameAttempts; ++n) {
    std::string candidate = dir_ + PacketTempName(seed + n);
    if (EntryExists(host_, candidate)) continue;
    error_ = file_.Open(candidate, OpenMode::kCreate);
    if (error_ != kDosOk) return error_;
    temp_path_ = std::move(candidate);
    buffer_.reserve(kBufferSize);
    Put(EncodePacketHeader(header));
    return error_;
  }
  return error_ = kDosAccessDenied;
}

void PacketFile::BeginMessage(const MessageHead& head) { Put(EncodeMessageHead(head)); }

void PacketFile::Text(std::string_view bytes) { Put(bytes); }

void PacketFile::EndMessage() { Put(std::string_view("\0", 1)); }

void PacketFile::Put(std::string_view bytes) {
  if (error_ != kDosOk || !file_.is_open()) return;
  if (buffer_.size() + bytes.size() > kBufferSize) FlushBuffer();
  if (bytes.size() >= kBufferSize) {
    if (error_ == kDosOk) error_ = host_.Write(file_.get(), bytes.data(), bytes.size());
    return;
  }
  buffer_.append(bytes);
}

void PacketFile::FlushBuffer() {
  if (error_ == kDosOk && !buffer_.empty()) {
    error_ = host_.Write(file_.get(), buffer_.data(), buffer_.size());
  }
  buffer_.clear();
}

DosError PacketFile::Finish(uint32_t seed, std::string* path) {
  if (!file_.is_open() && error_ == kDosOk) error_ = kDosInvalidHandle;
  Put(kPacketEnd);
  FlushBuffer();
  if (error_ == kDosOk) error_ = host_.Sync(file_.get());
  const DosError closed = file_.Close();
  if (error_ == kDosOk) error_ = closed;
  for (uint32_t n = 0; error_ == kDosOk && n < kNameAttempts; ++n) {
    std::string candidate = dir_ + PacketName(seed + n);
    if (EntryExists(host_, candidate)) continue;
    DosError renamed = host_.Rename(temp_path_, candidate);
    if (renamed == kDosOk) {
      temp_path_.clear();
      *path = std::move(candidate);
      return kDosOk;
    }
    // Refused because the name was taken after the look: try the next.
    if (renamed == kDosAccessDenied && EntryExists(host_, candidate)) continue;
    error_ = renamed;
  }
  if (error_ == kDosOk) error_ = kDosAccessDenied;
  Discard();
  return error_;
}

void PacketFile::Discard() {
  file_.Close();
  if (!temp_path_.empty()) {
    host_.Delete(temp_path_);
    temp_path_.clear();
  }
}

}  // namespace orvane

#include "ftn/netmail_area.h"

#include <algorithm>

#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kMessageExtension = ".msg";
constexpr std::size_t kMaxNumberDigits = 9;
constexpr std::string_view kTempKind = "msg";
// Numbers tried for one new message before the area counts as full.
constexpr uint32_t kNumberAttempts = 4096;
constexpr std::size_t kReadChunk = 16 * 1024;

// Reads up to `limit` bytes from the open file into `out`. A read error
// raises a runtime error, as every read of an opened file does.
void ReadUpTo(Host& host, FileHandle file, std::size_t limit, std::string* out) {
  out->clear();
  while (out->size() < limit) {
    const std::size_t want = std::min(kReadChunk, limit - out->size());
    const std::size_t at = out->size();
    out->resize(at + want);
    std::size_t got = 0;
    const DosError error = host.Read(file, out->data() + at, want, &got);
    out->resize(at + got);
    if (error != kDosOk) RaiseRuntimeError(error);
    if (got == 0) break;
  }
}

// Opens the message `path` for its mark: 0 with `file` holding it while its
// header is still `head_bytes`, the one answered; else the error of the open,
// or kDosAccessDenied for a header another program changed meanwhile.
DosError OpenToMark(Host& host, const std::string& path, const std::string& head_bytes,
                    ScopedFile* file) {
  const DosError error = file->Open(path, OpenMode::kReadWriteRegular);
  if (error != kDosOk) return error;
  std::string head;
  ReadUpTo(host, file->get(), kStoredHeaderSize, &head);
  return head == head_bytes ? kDosOk : kDosAccessDenied;
}

}  // namespace

std::string MessageName(uint32_t number) {
  return DecimalText(number) + std::string(kMessageExtension);
}

uint32_t MessageNumberOf(std::string_view name) {
  if (name.size() <= kMessageExtension.size()) return 0;
  const std::string_view digits = name.substr(0, name.size() - kMessageExtension.size());
  if (UpCaseCopy(name.substr(digits.size())) != UpCaseCopy(kMessageExtension)) return 0;
  int64_t number = 0;
  if (digits.size() > kMaxNumberDigits || !ParseSize(digits, &number)) return 0;
  return static_cast<uint32_t>(number);
}

DosError NetmailArea::List(std::vector<MessageEntry>* out) {
  out->clear();
  std::vector<DirEntry> found;
  const DosError error =
      host_.FindFiles(dir_ + "*" + std::string(kMessageExtension), kAttrAll, &found);
  if (error != kDosOk) return error;
  for (const DirEntry& entry : found) {
    const uint32_t number = MessageNumberOf(entry.name);
    if (number == 0) continue;
    out->push_back({number, entry.name, (entry.attributes & kAttrDirectory) != 0});
  }
  // The search gives byte order; by number, that order is kept among equals.
  std::stable_sort(out->begin(), out->end(), [](const MessageEntry& a, const MessageEntry& b) {
    return a.number < b.number;
  });
  const uint32_t highest = out->empty() ? 0 : out->back().number;
  highest_ = std::max(highest_.value_or(0), highest);
  return kDosOk;
}

MessageRead NetmailArea::Read(const MessageEntry& entry, std::size_t text_limit,
                              NetmailMessage* out) {
  if (entry.is_directory) return MessageRead::kNotRegular;
  ScopedFile file(host_);
  FileHandle handle = kNoHandle;
  DirEntry opened;
  if (host_.OpenRegular(dir_ + entry.name, &handle, &opened) != kDosOk) {
    return MessageRead::kNotRegular;
  }
  file.Adopt(handle);
  // One byte past the limit tells a text that goes on.
  std::string bytes;
  ReadUpTo(host_, file.get(), kStoredHeaderSize + text_limit + 1, &bytes);
  file.Close();

  NetmailMessage message;
  switch (DecodeStoredHeader(bytes, &message.header)) {
    case StoredRead::kOk:
      break;
    case StoredRead::kTooShort:
      return MessageRead::kTooShort;
    case StoredRead::kMalformed:
      return MessageRead::kMalformed;
  }
  message.number = entry.number;
  message.name = entry.name;
  message.head_bytes = bytes.substr(0, kStoredHeaderSize);
  std::string_view text = StoredMessageText(bytes);
  if (text.size() > text_limit) {
    message.text_cut = true;
    text = text.substr(0, text_limit);
  }
  message.text = std::string(text);
  message.size = opened.size >= 0 ? opened.size : static_cast<int64_t>(bytes.size());
  message.crc = UpdateCrc32(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
  *out = std::move(message);
  return MessageRead::kOk;
}

DosError NetmailArea::Add(std::string_view bytes, uint32_t* number) {
  DosError error = kDosOk;
  if (!highest_) {
    std::vector<MessageEntry> entries;
    error = List(&entries);
    if (error != kDosOk) return error;
  }
  uint32_t next = *highest_ + 1;
  const std::string temp = dir_ + SpoolTempName(kTempKind, next);
  TemporaryFile written(host_, temp);
  error = WriteDurably(host_, temp, bytes);
  if (error != kDosOk) return error;
  for (uint32_t tried = 0; tried < kNumberAttempts && MessageNumberOf(MessageName(next)) != 0;
       ++tried, ++next) {
    const std::string target = dir_ + MessageName(next);
    if (EntryExists(host_, target)) continue;
    const DosError renamed = host_.Rename(temp, target);
    if (renamed == kDosOk) {
      written.Release();
      *number = next;
      highest_ = next;
      return kDosOk;
    }
    // A tosser took the number after the look: the next one.
    if (renamed == kDosAccessDenied && EntryExists(host_, target)) continue;
    return renamed;
  }
  return kDosAccessDenied;
}

DosError NetmailArea::MarkReceived(const NetmailMessage& message) {
  ScopedFile file(host_);
  DosError error = OpenToMark(host_, dir_ + message.name, message.head_bytes, &file);
  if (error != kDosOk) return error;
  const std::string attribute = EncodeAttribute(message.header.attribute | kMsgReceived);
  error = host_.WriteAt(file.get(), kStoredAttributeOffset, attribute.data(), attribute.size());
  const DosError closed = file.Close();
  return error != kDosOk ? error : closed;
}

DosError NetmailArea::CheckMarkable(const NetmailMessage& message) {
  ScopedFile file(host_);
  const DosError error = OpenToMark(host_, dir_ + message.name, message.head_bytes, &file);
  const DosError closed = file.Close();
  return error != kDosOk ? error : closed;
}

void NetmailArea::RemoveLeftovers() { RemoveSpoolTemps(host_, dir_, kTempKind); }

}  // namespace orvane

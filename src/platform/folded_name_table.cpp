#include "platform/folded_name_table.h"

#include <algorithm>
#include <chrono>

#include "platform/dos_case.h"

namespace orvane {

namespace {

// FNV-1a over the folded name, from a start that differs from run to run:
// names a sender chose cannot be made to pile up in one place of a table.
uint32_t FoldedHash(std::string_view name) {
  // Fixed once per process: slots keep their hashes and Rehash reuses them, so a changing start
  // would lose every stored entry.
  static const uint32_t start =
      2166136261u ^
      static_cast<uint32_t>(
          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
          2654435761u);
  uint32_t hash = start;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(DosUpper(c));
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

FoldedNameTable::Pick FoldedNameTable::Find(std::string_view name) {
  Pick pick;
  if (slots_.empty()) return pick;
  const uint32_t hash = FoldedHash(name);
  const uint8_t tag = TagOf(hash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.tag == kEmpty) break;
    if (slot.tag != tag) continue;
    const std::string_view stored = NameOf(slot);
    if (!DosNamesEqual(stored, name)) continue;
    if (stored == name) return Pick{stored, &slot.kind};
    if (!pick || stored < pick.name) pick = Pick{stored, &slot.kind};
  }
  return pick;
}

void FoldedNameTable::Rehash(std::size_t capacity) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(capacity, Slot{});
  // Compacting copies every live name once; it pays only where removed
  // names outweigh them.
  const bool compact = removed_bytes_ * 2 > names_.size();
  std::string old_names;
  if (compact) {
    old_names.swap(names_);
    names_.reserve(old_names.size() - removed_bytes_);
    removed_bytes_ = 0;
  }
  const std::string& from = compact ? old_names : names_;
  used_ = 0;
  removed_ = 0;
  const std::size_t mask = capacity - 1;
  for (const Slot& slot : old) {
    if (slot.tag < kFirstTag) continue;
    const std::string_view name = std::string_view(from).substr(slot.name_at, slot.name_length);
    std::size_t i = FoldedHash(name) & mask;
    while (slots_[i].tag != kEmpty) i = (i + 1) & mask;
    Slot& moved = slots_[i];
    moved = slot;
    if (compact) {
      moved.name_at = static_cast<uint32_t>(names_.size());
      names_.append(name);
    }
    ++used_;
  }
}

void FoldedNameTable::Add(std::string_view name, EntryKind kind) {
  // One hash for the look for the name and for its new place: an entry of
  // exactly that name lies on the way to the first empty place.
  const uint32_t hash = FoldedHash(name);
  const uint8_t tag = TagOf(hash);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].tag != kEmpty; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.tag == tag && NameOf(slot) == name) {
        slot.kind = kind;
        return;
      }
    }
  }
  // At most three quarters of the places taken, removed ones counted: a
  // rehash also drops the names of removed entries.
  if ((used_ + removed_ + 1) * 4 > slots_.size() * 3) {
    Rehash(std::max<std::size_t>(
        16, used_ + 1 > slots_.size() / 2 ? slots_.size() * 2 : slots_.size()));
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].tag >= kFirstTag) i = (i + 1) & mask;
  Slot& slot = slots_[i];
  if (slot.tag == kRemoved) --removed_;
  slot.name_at = static_cast<uint32_t>(names_.size());
  slot.name_length = static_cast<uint16_t>(name.size());
  slot.kind = kind;
  slot.tag = tag;
  names_.append(name);
  ++used_;
}

void FoldedNameTable::Remove(std::string_view name) {
  if (slots_.empty()) return;
  const uint32_t hash = FoldedHash(name);
  const uint8_t tag = TagOf(hash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.tag == kEmpty) return;
    if (slot.tag == tag && NameOf(slot) == name) {
      slot.tag = kRemoved;
      removed_bytes_ += slot.name_length;
      --used_;
      ++removed_;
      return;
    }
  }
}

}  // namespace orvane

// The names of one directory in little memory: each name once in one
// buffer, found case-blind through an open-addressing table keyed by a hash
// of the folded name. A place holds a few bits of that hash and the name is
// compared where they agree, so a collision costs a comparison, never a
// wrong answer; a rehash takes the hashes from the names again and keeps the
// buffer as it is unless removed names fill much of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What a listing knows of an entry without asking the system.
enum class EntryKind : uint8_t { kUnknown, kFile, kDirectory };

class FoldedNameTable {
 public:
  struct Pick {
    std::string_view name;
    EntryKind* kind = nullptr;
    explicit operator bool() const { return kind != nullptr; }
  };
  // Among the entries whose name equals `name` ignoring the case of a to z:
  // the one of exactly that name, else the first in byte order. Empty when
  // none. The pick stays valid until the next Add or Remove.
  Pick Find(std::string_view name);
  // Adds the entry, or gives an entry of that exact name the kind.
  void Add(std::string_view name, EntryKind kind);
  // Removes the entry of exactly that name, if any.
  void Remove(std::string_view name);
  std::size_t size() const { return used_; }
  // Bytes held for names, those of removed entries included until the
  // table is compacted.
  std::size_t name_bytes() const { return names_.size(); }
  template <typename Visit>
  void ForEachName(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.tag >= kFirstTag) visit(NameOf(slot));
    }
  }

 private:
  // A place's tag: empty, removed, or from kFirstTag on that of a name.
  static constexpr uint8_t kEmpty = 0, kRemoved = 1, kFirstTag = 2;
  struct Slot {
    uint32_t name_at = 0;
    uint16_t name_length = 0;
    EntryKind kind = EntryKind::kUnknown;
    uint8_t tag = kEmpty;
  };
  // The tag of a name of this hash: bits the place it starts at does not
  // tell.
  static uint8_t TagOf(uint32_t hash) {
    return static_cast<uint8_t>(kFirstTag + (hash >> 24) % (256 - kFirstTag));
  }
  std::string_view NameOf(const Slot& slot) const {
    return std::string_view(names_).substr(slot.name_at, slot.name_length);
  }
  // Places every entry anew in `capacity` slots; the names of removed
  // entries go when they hold more of the buffer than the live ones.
  void Rehash(std::size_t capacity);
  std::string names_;
  std::vector<Slot> slots_;  // a power of two, or empty
  std::size_t used_ = 0;
  std::size_t removed_ = 0;        // slots of removed entries not yet reused
  std::size_t removed_bytes_ = 0;  // of names_, held by removed entries
};

}  // namespace orvane

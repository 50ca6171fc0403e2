#include "lists/file_lists.h"

#include <algorithm>
#include <vector>

#include "lists/desc_clean.h"
#include "tic/long_names.h"
#include "util/files.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

const LineRule& FileLists::Rule() {
  if (rule_of_ != settings_.longdescstr) {
    rule_ = LineRule(settings_.longdescstr);
    rule_of_ = settings_.longdescstr;
  }
  return rule_;
}

std::string FileLists::MemoryKey(std::string_view list_path) {
  std::string key = host_.AbsolutePath(list_path);
  UpCaseInPlace(key);
  return key;
}

// The record of the list when it still describes the file on disk.
FileLists::KnownList* FileLists::ValidRecord(const std::string& key, const DirEntry& entry) {
  auto it = lists_.find(key);
  if (it == lists_.end()) return nullptr;
  if (it->second.size != entry.size || !(it->second.stamp == entry.stamp)) {
    lists_.erase(it);
    return nullptr;
  }
  return &it->second;
}

void FileLists::Keep(const std::string& key, const DirEntry& entry, KnownList record) {
  record.size = entry.size;
  record.stamp = entry.stamp;
  lists_[key] = std::move(record);
}

void FileLists::Remember(const std::string& key, std::string_view list_path, KnownList record) {
  DirEntry entry;
  if (host_.Stat(list_path, &entry) != kDosOk) {
    lists_.erase(key);
    return;
  }
  Keep(key, entry, std::move(record));
}

// Notes one line as it will be read back in a record.
void FileLists::NoteLine(const LineRule& rule, std::string_view line, KnownList* record) {
  if (std::any_of(line.begin(), line.end(),
                  [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; })) {
    record->plain = false;
  }
  LineKey line_key = KeyOf(rule, line);
  if (!line_key.continues) record->keys.NoteEntryLine(line, line_key.key);
}

// Reads the list once (ListScan); when it needs no rewrite, `record` gets
// its entry lines.
FileLists::Scanned FileLists::Scan(std::string_view list_path, const LineRule& rule,
                                   const NameMatch& match, KnownList* record) {
  TextReader in(host_);
  if (!in.Open(list_path)) return Scanned::kUnreadable;
  ListScan scan(rule, match);
  const std::size_t head_length = ListScan::HeadLength(rule);
  std::string line;
  bool more = true;
  while (more && in.ReadLine(&line, head_length)) more = scan.Take(line, in.line_end());
  if (more) scan.Finish(in.line_end());
  in.Close();
  if (scan.needs_rewrite()) return Scanned::kNeedsRewrite;
  record->keys = scan.TakeKeys();
  return Scanned::kAsItIs;
}

// The procedure itself: every line copied to the temporary file except the
// entry lines of the name and the continuation lines right after them.
void FileLists::RewriteList(const LineRule& rule, const NameMatch& match,
                            std::string_view list_path, const std::string& memory_key) {
  TextReader in(host_);
  if (!in.Open(list_path)) return;
  std::string temp_path = temp_names_.Draw(settings_.tempdir, kListTempSuffix);
  TextWriter out(host_);
  if (!out.Create(temp_path)) {
    // A tempdir that is missing or takes no file: left undone, the rewrite
    // would leave the list naming replaced files and old entries. It is
    // made beside the list instead, where a copy from another file system
    // would be made too.
    temp_path = temp_names_.Draw(DirectoryPart(list_path), kListTempSuffix);
    if (!out.Create(temp_path)) return;
  }
  TemporaryFile temp(host_, temp_path);

  KnownList record;
  bool dropping = false;
  // Whether the copy differs from the list: a line dropped, or a line end
  // or a Ctrl-Z that the copy does not keep.
  bool changed = false;
  std::string line;
  // Every line is copied whole, whatever its length.
  while (in.ReadLine(&line, std::string::npos)) {
    if (in.line_end() != LineEnd::kCrLf) changed = true;
    LineKey line_key = KeyOf(rule, line);
    if (line_key.continues) {
      if (!dropping) out.WriteLine(line);
      if (dropping) changed = true;
    } else if (match.Names(line, line_key.key)) {
      dropping = true;
      changed = true;
    } else {
      dropping = false;
      out.WriteLine(line);
      record.keys.NoteEntryLine(line, line_key.key);
    }
  }
  if (in.line_end() == LineEnd::kCtrlZ) changed = true;
  in.Close();
  out.Close();
  // The remembered names only said that the name may be there: a list the
  // copy would not change stays as it is.
  if (!changed) {
    Remember(memory_key, list_path, std::move(record));
    return;
  }
  if (PutInPlace(host_, temp_names_, temp, list_path)) {
    Remember(memory_key, list_path, std::move(record));
  } else {
    lists_.erase(memory_key);
  }
}

// Once the list is open for an append: its record if it is still true. The
// open file tells its size and stamp where the host can; a Ctrl-Z cut off
// by the append makes the record stale, as it should.
FileLists::KnownList* FileLists::RecordAtAppend(const std::string& key, std::string_view list_path,
                                                TextWriter& list) {
  DirEntry entry;
  if (!list.Info(&entry) && host_.Stat(list_path, &entry) != kDosOk) {
    lists_.erase(key);
    return nullptr;
  }
  return ValidRecord(key, entry);
}

// After the entry is written, before the list is closed: the record takes
// the list's new size and stamp.
void FileLists::RememberAfterAppend(const std::string& key, std::string_view list_path,
                                    TextWriter& list, KnownList record) {
  DirEntry entry;
  if (!list.Info(&entry)) {
    Remember(key, list_path, std::move(record));
    return;
  }
  Keep(key, entry, std::move(record));
}

void FileLists::WriteEntry(std::unique_ptr<TextWriter> list, const std::string& key,
                           std::string_view list_path, const std::vector<std::string>& lines,
                           KnownList* record) {
  for (const std::string& line : lines) {
    list->WriteLine(line);
    if (record != nullptr) NoteLine(Rule(), line, record);
  }
  if (record == nullptr) {
    list->Close();
    return;
  }
  RememberAfterAppend(key, list_path, *list, std::move(*record));
  Hold(key, std::move(list));
}

void FileLists::Hold(const std::string& key, std::unique_ptr<TextWriter> list) {
  auto known = lists_.find(key);
  if (known == lists_.end()) {
    list->Close();
    return;
  }
  known->second.held = std::move(list);
  // Mostly the list is held already and goes to the end, with no copy of
  // its key.
  if (auto at = std::find(held_keys_.begin(), held_keys_.end(), key); at != held_keys_.end()) {
    std::rotate(at, at + 1, held_keys_.end());
  } else {
    held_keys_.push_back(key);
  }
  if (held_keys_.size() <= kHeldLists) return;
  // A record forgotten meanwhile took its list with it.
  if (auto oldest = lists_.find(held_keys_.front()); oldest != lists_.end()) {
    oldest->second.held.reset();
  }
  held_keys_.erase(held_keys_.begin());
}

void FileLists::Release() {
  for (auto& [key, known] : lists_) known.held.reset();
  held_keys_.clear();
}

void FileLists::AppendLines(std::string_view list_path, const std::vector<std::string>& lines) {
  const std::string memory_key = MemoryKey(list_path);
  auto list = std::make_unique<TextWriter>(host_);
  if (!list->Append(list_path)) {
    lists_.erase(memory_key);
    return;
  }
  KnownList* record = RecordAtAppend(memory_key, list_path, *list);
  WriteEntry(std::move(list), memory_key, list_path, lines, record);
}

void FileLists::RemoveEntry(std::string_view file_name, std::string_view list_path) {
  const LineRule& rule = Rule();
  const NameMatch match(file_name);
  const std::string memory_key = MemoryKey(list_path);

  DirEntry entry;
  if (host_.Stat(list_path, &entry) != kDosOk) {
    lists_.erase(memory_key);
    return;
  }
  // DOS can neither delete nor replace a read-only list: it stays as it is.
  if ((entry.attributes & kAttrReadOnly) != 0) return;

  if (const KnownList* known = ValidRecord(memory_key, entry)) {
    if (known->plain && !match.MayBeIn(known->keys)) return;
    RewriteList(rule, match, list_path, memory_key);
    return;
  }

  KnownList scanned;
  switch (Scan(list_path, rule, match, &scanned)) {
    case Scanned::kUnreadable:
      return;
    case Scanned::kNeedsRewrite:
      RewriteList(rule, match, list_path, memory_key);
      return;
    case Scanned::kAsItIs:
      break;
  }
  Keep(memory_key, entry, std::move(scanned));
}

bool FileLists::EntryLines(std::string_view file_name, const Description& description,
                           std::vector<std::string>* lines) const {
  if (description.source == Description::Source::kText) {
    const std::string& text = description.text();
    lines->push_back(ListEntryHead(file_name));
    if (!CutgraphDropsText(settings_.cutgraph, text)) lines->back().append(text);
    return true;
  }
  if (!description.readable) return false;
  lines->push_back(ListEntryHead(file_name));
  for (std::size_t i = 0; i < description.lines.size(); ++i) {
    if (i > 0) lines->push_back(settings_.longdescstr);
    lines->back().append(description.lines[i]);
  }
  return true;
}

void FileLists::AddEntry(std::string_view file_name, const Description& description,
                         std::string_view list_path) {
  std::vector<std::string> lines;
  if (EntryLines(file_name, description, &lines)) AppendLines(list_path, lines);
}

bool FileLists::AddEntryToKnownList(std::string_view file_name, const Description& description,
                                    std::string_view list_path) {
  const std::string memory_key = MemoryKey(list_path);
  auto known = lists_.find(memory_key);
  if (known == lists_.end() || !known->second.plain) return false;
  if (NameMatch(file_name).MayBeIn(known->second.keys)) return false;
  std::vector<std::string> lines;
  if (!EntryLines(file_name, description, &lines)) lines.clear();
  // The size and stamp the list shows prove it the remembered one (and a
  // read-only list is refused); its end is this run's last line. A list
  // still held open is proved by a look at its name, which must still give
  // the file held.
  const TextWriter::KnownEnd end{known->second.size, known->second.stamp};
  std::unique_ptr<TextWriter> list = std::move(known->second.held);
  if (!list || !list->AppendAgain(list_path, end)) {
    list = std::make_unique<TextWriter>(host_);
    if (!list->AppendKnown(list_path, end)) return false;
  }
  KnownList record = std::move(known->second);
  WriteEntry(std::move(list), memory_key, list_path, lines, &record);
  return true;
}

void FileLists::ReplaceFiles(std::string_view area_dir, std::string_view new_file_name,
                             std::string_view pattern) {
  if (HasDirectoryPart(pattern) || pattern.size() > kMaxFileNameLength) return;
  std::string dir(area_dir);
  AddBackslash(dir);
  const std::string new_name = UpCaseCopy(new_file_name);
  // Every ordinary file, matched here: a long name is matched otherwise
  // than DOS's search matches 8.3 names.
  std::vector<DirEntry> found;
  if (host_.FindFiles(dir + "*.*", kAttrArchive, &found) != kDosOk) return;
  const std::string list_path = dir + kFileListName;
  for (const DirEntry& entry : found) {
    if (!ReplacesMatch(pattern, entry.name)) continue;
    std::string name = UpCaseCopy(entry.name);
    if (IsProtectedListName(name) || name == new_name) continue;
    // The entry goes before the file: a run that stops between the two
    // leaves the file, which the next run finds and removes again.
    RemoveEntry(entry.name, list_path);
    EraseFile(host_, dir + entry.name);
  }
}

}  // namespace orvane

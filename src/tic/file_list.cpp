#include "tic/file_list.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "run/run_context.h"
#include "tic/desc_clean.h"
#include "tic/long_names.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::size_t kShortKeyLength = 12;
// A short name is padded to this width before its description.
constexpr std::size_t kEntryNameWidth = 13;
// What a scan keeps of a line to tell its kind and name.
constexpr std::size_t kHeadLength = 1024;
constexpr char kCtrlZ = 26;
constexpr std::size_t kCopyBlock = 64 * 1024;

// How the lines of a list are told apart, fixed by longdescstr.
struct LineRule {
  std::string marker;         // Trim of longdescstr
  std::size_t prefix_length;  // length of longdescstr as configured
};

LineRule RuleOf(const Settings& settings) {
  return LineRule{TrimCopy(settings.longdescstr), settings.longdescstr.size()};
}

std::string_view TrimView(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// What one line of a list is: a continuation line, or a line whose key (the
// name of its entry, for an entry line) is `key`.
struct LineKey {
  bool continues = false;
  std::string_view key;
};

// An entry line as this program writes it (ListEntryHead): from the first
// column a name of at most 12 characters and blanks up to the description's
// column (or to the end of the line), or a longer name. A description line
// that reads so is taken for an entry: keeping a stray line is better than
// dropping a real entry.
bool LooksLikeEntryLine(std::string_view line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return false;
  std::size_t word_end = std::min(line.find_first_of(" \t"), line.size());
  if (word_end > kShortKeyLength) return true;
  std::string_view gap = line.substr(word_end, kEntryNameWidth - word_end);
  return gap.find_first_not_of(" \t") == std::string_view::npos;
}

// The rule holds for every longdescstr: a marker is found after leading
// blanks; a blank longdescstr of N characters marks a continuation by N
// leading blanks; with an empty one, continuation lines carry no mark, and
// every line that does not read as an entry line continues the entry. The key
// of an entry line is its first 12 characters, whatever the setting.
LineKey KeyOf(const LineRule& rule, std::string_view line) {
  LineKey result;
  if (!rule.marker.empty()) {
    std::string_view left = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    result.continues = left.substr(0, rule.marker.size()) == rule.marker;
  } else if (rule.prefix_length > 0) {
    result.continues = TrimView(line.substr(0, rule.prefix_length)).empty();
  } else {
    result.continues = !LooksLikeEntryLine(line);
  }
  if (!result.continues) result.key = TrimView(line.substr(0, kShortKeyLength));
  return result;
}

// Which entry lines name a file: an 8.3 name by the line's key, exactly; a
// long name by the start of the line, case-blind, since its entry is the
// name and one space.
struct NameMatch {
  explicit NameMatch(std::string_view file_name)
      : name(KeptName(file_name)), is_long(!IsDosName(name)) {}
  bool Names(std::string_view line, std::string_view key) const {
    return is_long ? IsLongNameEntry(line, name) : key == name;
  }
  // Whether a list of these entry lines may hold an entry of the name.
  bool MayBeIn(const KnownList& known) const {
    return is_long ? known.lead_words.count(LeadWordKey(name)) != 0
                   : known.entry_keys.count(name) != 0;
  }
  std::string name;
  bool is_long;
};

// Notes an entry line (one that continues none) in a record.
void NoteEntryLine(std::string_view line, std::string_view key, KnownList* record) {
  record->entry_keys.emplace(key);
  record->lead_words.insert(LeadWordKey(line));
}

std::string MemoryKey(Host& host, std::string_view list_path) {
  return UpCaseCopy(host.AbsolutePath(list_path));
}

FileListMemory& MemoryOf(RunContext& run) {
  if (!run.list_memory) run.list_memory = std::make_shared<FileListMemory>();
  return *run.list_memory;
}

// The record of the list when it still describes the file on disk.
KnownList* ValidRecord(RunContext& run, const std::string& key, const DirEntry& entry) {
  FileListMemory& memory = MemoryOf(run);
  auto it = memory.lists.find(key);
  if (it == memory.lists.end()) return nullptr;
  if (it->second.size != entry.size || !(it->second.stamp == entry.stamp)) {
    memory.lists.erase(it);
    return nullptr;
  }
  return &it->second;
}

void Remember(RunContext& run, const std::string& key, std::string_view list_path,
              KnownList record) {
  DirEntry entry;
  if (run.host.Stat(list_path, &entry) != kDosOk) {
    MemoryOf(run).lists.erase(key);
    return;
  }
  record.size = entry.size;
  record.stamp = entry.stamp;
  MemoryOf(run).lists[key] = std::move(record);
}

// Notes one line as it will be read back in a record.
void NoteLine(const LineRule& rule, std::string_view line, KnownList* record) {
  if (line.find_first_of("\r\n\x1a") != std::string_view::npos) record->plain = false;
  LineKey line_key = KeyOf(rule, line);
  if (!line_key.continues) NoteEntryLine(line, line_key.key, record);
}

// What one sequential read of a list finds out.
struct ScanResult {
  bool needs_rewrite = false;  // an entry of the name, or a line the rewrite changes
  KnownList record;            // complete only when no rewrite is needed
};

// Reads the list line by line as TextReader does (CR LF, lone CR, lone LF,
// Ctrl-Z ends the text) and stops at the first line the rewrite would drop
// or change.
ScanResult ScanList(RunContext& run, FileHandle file, const LineRule& rule,
                    const NameMatch& match) {
  ScanResult result;
  std::vector<char> buffer(kCopyBlock);
  // The beginning of the line, which tells its kind and key; a longer line
  // is kept whole by a rewrite and needs no more.
  std::string line;
  std::size_t line_length = 0;  // the whole length
  bool after_cr = false;        // the chunk before ended in CR
  // Room for the longest name with its space, and for longdescstr.
  const std::size_t head_length = kHeadLength + run.settings.longdescstr.size();
  auto line_kept_as_it_is = [&]() {
    LineKey line_key = KeyOf(rule, line);
    if (line_key.continues) return true;
    if (match.Names(line, line_key.key)) return false;
    NoteEntryLine(line, line_key.key, &result.record);
    return true;
  };
  for (;;) {
    std::size_t got = 0;
    DosError error = run.host.Read(file, buffer.data(), buffer.size(), &got);
    if (error != kDosOk) RaiseRuntimeError(error);
    if (got == 0) break;
    const char* p = buffer.data();
    const char* end = p + got;
    if (after_cr) {
      after_cr = false;
      if (*p != '\n') return ScanResult{true, {}};  // a lone CR
      ++p;
    }
    while (p < end) {
      // A plain line is text up to CR LF: a LF or Ctrl-Z before its CR is
      // a line end the rewrite changes.
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      const char* stop = cr != nullptr ? cr : end;
      std::size_t length = static_cast<std::size_t>(stop - p);
      if (std::memchr(p, '\n', length) != nullptr || std::memchr(p, kCtrlZ, length) != nullptr) {
        return ScanResult{true, {}};
      }
      if (line.size() < head_length) line.append(p, std::min(length, head_length - line.size()));
      line_length += length;
      if (cr == nullptr) break;
      if (!line_kept_as_it_is()) return ScanResult{true, {}};
      line.clear();
      line_length = 0;
      p = cr + 1;
      if (p == end) {
        after_cr = true;
      } else if (*p != '\n') {
        return ScanResult{true, {}};  // a lone CR
      } else {
        ++p;
      }
    }
  }
  // A last line without its line end, or a CR at the very end, gains CR LF.
  if (line_length > 0 || after_cr) result.needs_rewrite = true;
  return result;
}

// The directory part of a path, with its separator ("" for a bare name).
std::string_view DirectoryOf(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

// Puts the finished temporary file in the list's place. Where tempdir lies
// on another file system, the file is first copied beside the list, so that
// the list is replaced by a rename in every case and never goes missing.
bool ReplaceList(RunContext& run, TemporaryFile& temp, std::string_view list_path) {
  Host& host = run.host;
  DosError error = host.RenameReplacing(temp.path(), list_path);
  if (error == kDosOk) {
    temp.Release();
    return true;
  }
  if (error != kDosNotSameDevice) return false;

  TemporaryFile near(host, run.temp_names.Draw(DirectoryOf(list_path), kListTempSuffix));
  ScopedFile from(host);
  if (from.Open(temp.path(), OpenMode::kRead) != kDosOk) return false;
  ScopedFile to(host);
  if (to.Open(near.path(), OpenMode::kCreate) != kDosOk) return false;
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    std::size_t got = 0;
    error = host.Read(from.get(), buffer.data(), buffer.size(), &got);
    if (error == kDosOk && got > 0) error = host.Write(to.get(), buffer.data(), got);
    if (error != kDosOk) RaiseRuntimeError(error);
    if (got == 0) break;
  }
  from.Close();
  error = to.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
  if (host.RenameReplacing(near.path(), list_path) != kDosOk) return false;
  near.Release();
  return true;
}

// The procedure itself: every line copied to the temporary file except the
// entry lines of the name and the continuation lines right after them.
void RewriteList(RunContext& run, const LineRule& rule, const NameMatch& match,
                 std::string_view list_path, const std::string& memory_key) {
  Host& host = run.host;
  TextReader in(host);
  if (!in.Open(list_path)) return;
  std::string temp_path = run.temp_names.Draw(run.settings.tempdir, kListTempSuffix);
  TextWriter out(host);
  if (!out.Create(temp_path)) {
    // A tempdir that is missing or takes no file: left undone, the rewrite
    // would leave the list naming replaced files and old entries. It is
    // made beside the list instead, where a copy from another file system
    // would be made too.
    temp_path = run.temp_names.Draw(DirectoryOf(list_path), kListTempSuffix);
    if (!out.Create(temp_path)) return;
  }
  TemporaryFile temp(host, temp_path);

  KnownList record;
  bool dropping = false;
  std::string line;
  // Every line is copied whole, whatever its length.
  while (in.ReadLine(&line, std::string::npos)) {
    LineKey line_key = KeyOf(rule, line);
    if (line_key.continues) {
      if (!dropping) out.WriteLine(line);
    } else if (match.Names(line, line_key.key)) {
      dropping = true;
    } else {
      dropping = false;
      out.WriteLine(line);
      NoteEntryLine(line, line_key.key, &record);
    }
  }
  in.Close();
  out.Close();
  if (ReplaceList(run, temp, list_path)) {
    Remember(run, memory_key, list_path, std::move(record));
  } else {
    MemoryOf(run).lists.erase(memory_key);
  }
}

// Once the list is open for an append: its record if it is still true. The
// open file tells its size and stamp where the host can; a Ctrl-Z cut off
// by the append makes the record stale, as it should.
KnownList* RecordAtAppend(RunContext& run, const std::string& key, std::string_view list_path,
                          TextWriter& list) {
  DirEntry entry;
  if (!list.Info(&entry.size, &entry.stamp) && run.host.Stat(list_path, &entry) != kDosOk) {
    MemoryOf(run).lists.erase(key);
    return nullptr;
  }
  return ValidRecord(run, key, entry);
}

// After the entry is written, before the list is closed: the record takes
// the list's new size and stamp.
void RememberAfterAppend(RunContext& run, const std::string& key, std::string_view list_path,
                         TextWriter& list, KnownList record) {
  DirEntry entry;
  if (!list.Info(&entry.size, &entry.stamp)) {
    Remember(run, key, list_path, std::move(record));
    return;
  }
  record.size = entry.size;
  record.stamp = entry.stamp;
  MemoryOf(run).lists[key] = std::move(record);
}

}  // namespace

bool IsProtectedListName(std::string_view upper_name) {
  return upper_name == "FILES.DAT" || upper_name == "FILES.IDX" || upper_name == "FILES.BAK" ||
         upper_name == kFileListName;
}

void RemoveListEntry(RunContext& run, std::string_view file_name, std::string_view list_path) {
  Host& host = run.host;
  const LineRule rule = RuleOf(run.settings);
  const NameMatch match(file_name);
  const std::string memory_key = MemoryKey(host, list_path);

  DirEntry entry;
  if (host.Stat(list_path, &entry) != kDosOk) {
    MemoryOf(run).lists.erase(memory_key);
    return;
  }
  // DOS can neither delete nor replace a read-only list: it stays as it is.
  if ((entry.attributes & kAttrReadOnly) != 0) return;

  if (const KnownList* known = ValidRecord(run, memory_key, entry)) {
    if (known->plain && !match.MayBeIn(*known)) return;
    RewriteList(run, rule, match, list_path, memory_key);
    return;
  }

  ScopedFile file(host);
  if (file.Open(list_path, OpenMode::kRead) != kDosOk) return;
  ScanResult scan = ScanList(run, file.get(), rule, match);
  file.Close();
  if (scan.needs_rewrite) {
    RewriteList(run, rule, match, list_path, memory_key);
    return;
  }
  scan.record.size = entry.size;
  scan.record.stamp = entry.stamp;
  MemoryOf(run).lists[memory_key] = std::move(scan.record);
}

void AddListEntry(RunContext& run, std::string_view file_name, std::string_view description,
                  std::string_view list_path) {
  const CutGraph& cutgraph = run.settings.cutgraph;
  const std::string memory_key = MemoryKey(run.host, list_path);
  TextWriter list(run.host);
  if (!list.Append(list_path)) {
    MemoryOf(run).lists.erase(memory_key);
    return;
  }
  KnownList* record = RecordAtAppend(run, memory_key, list_path, list);
  bool dropped = (cutgraph.spc && TrimCopy(description).empty()) ||
                 (cutgraph.notxt && !HasLetter(description));
  std::string line = ListEntryHead(file_name);
  if (!dropped) line.append(description);
  list.WriteLine(line);
  if (record != nullptr) {
    NoteLine(RuleOf(run.settings), line, record);
    RememberAfterAppend(run, memory_key, list_path, list, std::move(*record));
  }
  list.Close();
}

void AddListEntryFromFile(RunContext& run, std::string_view file_name,
                          std::string_view desc_file_path, std::string_view list_path) {
  TextReader desc(run.host);
  if (!desc.Open(desc_file_path)) return;
  const std::string memory_key = MemoryKey(run.host, list_path);
  TextWriter list(run.host);
  if (!list.Append(list_path)) {
    MemoryOf(run).lists.erase(memory_key);
    return;
  }
  KnownList* record = RecordAtAppend(run, memory_key, list_path, list);
  const LineRule rule = RuleOf(run.settings);
  std::string line = ListEntryHead(file_name);
  std::string desc_line;
  bool first = true;
  while (desc.ReadLine(&desc_line)) {
    if (!first) line = run.settings.longdescstr;
    line.append(desc_line);
    list.WriteLine(line);
    if (record != nullptr) NoteLine(rule, line, record);
    first = false;
  }
  if (first) {
    list.WriteLine(line);
    if (record != nullptr) NoteLine(rule, line, record);
  }
  desc.Close();
  if (record != nullptr) {
    RememberAfterAppend(run, memory_key, list_path, list, std::move(*record));
  }
  list.Close();
}

void ReplaceFiles(RunContext& run, std::string_view area_dir, std::string_view new_file_name,
                  std::string_view pattern) {
  if (HasDirectoryPart(pattern) || pattern.size() > kMaxFileNameLength) return;
  std::string dir(area_dir);
  AddBackslash(dir);
  const std::string new_name = UpCaseCopy(new_file_name);
  // Every ordinary file, matched here: a long name is matched otherwise
  // than DOS's search matches 8.3 names.
  std::vector<DirEntry> found;
  if (run.host.FindFiles(dir + "*.*", kAttrArchive, &found) != kDosOk) return;
  const std::string list_path = dir + kFileListName;
  for (const DirEntry& entry : found) {
    if (!ReplacesMatch(pattern, entry.name)) continue;
    std::string name = UpCaseCopy(entry.name);
    if (IsProtectedListName(name) || name == new_name) continue;
    // The entry goes before the file: a run that stops between the two
    // leaves the file, which the next run finds and removes again.
    RemoveListEntry(run, entry.name, list_path);
    EraseFile(run.host, dir + entry.name);
  }
}

}  // namespace orvane

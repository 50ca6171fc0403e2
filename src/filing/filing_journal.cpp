#include "filing/filing_journal.h"

#include <algorithm>
#include <utility>

#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// Names may hold any byte; blanks, line ends, high bytes and '%' are
// written as %XX, so that a line is words of printable characters.
// Every byte that is no printable ASCII, a blank or '%' becomes '%' and two
// hex digits; runs of the others are copied as they are.
void AppendEscaped(std::string_view text, std::string* out) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte > ' ' && byte < 127 && byte != '%') continue;
    out->append(text.substr(plain, i - plain));
    out->push_back('%');
    out->append(HexByte(byte));
    plain = i + 1;
  }
  out->append(text.substr(plain));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescaped(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

bool ParseCrc(std::string_view text, uint32_t* crc) {
  if (text.size() != 8) return false;
  HexResult parsed = ParseHexLong(text);
  if (parsed.error) return false;
  *crc = parsed.value;
  return true;
}

// Two names of up to kMaxHostPath bytes, each byte written as up to three.
constexpr std::size_t kMaxLineLength = 4096;

constexpr std::string_view kMoving = "MOVING";
constexpr std::string_view kTicLeft = "TICLEFT";

// "STAGE tic-size tic-crc file-size file-crc tic-name area-file"
// Appends the record's line, without its line end. Word by word: GCC 12
// warns falsely (-Wrestrict) at -O3 on words built as " " + text.
void AppendLineOf(const FilingRecord& r, std::string* line) {
  line->append(r.stage == FilingRecord::Stage::kMoving ? kMoving : kTicLeft);
  // Appended one by one: a list of the four texts would copy each again.
  line->push_back(' ');
  line->append(DecimalText(r.tic.size));
  line->push_back(' ');
  line->append(HexLong(r.tic.crc));
  line->push_back(' ');
  line->append(DecimalText(r.file.size));
  line->push_back(' ');
  line->append(HexLong(r.file.crc));
  line->push_back(' ');
  AppendEscaped(r.tic_name, line);
  line->push_back(' ');
  AppendEscaped(r.area_file, line);
}

bool RecordOf(std::string_view line, FilingRecord* r) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  if (words.size() != 7) return false;
  if (words[0] == kMoving) {
    r->stage = FilingRecord::Stage::kMoving;
  } else if (words[0] == kTicLeft) {
    r->stage = FilingRecord::Stage::kTicLeft;
  } else {
    return false;
  }
  return ParseSize(words[1], &r->tic.size) && ParseCrc(words[2], &r->tic.crc) &&
         ParseSize(words[3], &r->file.size) && ParseCrc(words[4], &r->file.crc) &&
         Unescaped(words[5], &r->tic_name) && !r->tic_name.empty() &&
         Unescaped(words[6], &r->area_file) && !r->area_file.empty();
}

}  // namespace

FilingJournal::FilingJournal(Host& host, std::string path)
    : host_(host), path_(std::move(path)), rewrite_path_(RewritePathBeside(path_)) {}

void FilingJournal::Load(std::string_view inbound) {
  records_.clear();
  // The lock is held: a rewrite lying here was left by a run that ended.
  if (FileExists(host_, rewrite_path_)) ForceDelete(host_, rewrite_path_);
  TextReader reader(host_);
  on_disk_ = reader.Open(path_);
  if (!on_disk_) return;
  bool dropped = false;
  std::string line;
  while (reader.ReadLine(&line, kMaxLineLength)) {
    FilingRecord record;
    if (!RecordOf(line, &record) || !FileExists(host_, std::string(inbound) + record.tic_name)) {
      dropped = true;
      continue;
    }
    records_.push_back(std::move(record));
  }
  reader.Close();
  if (dropped || records_.empty()) Save();
}

const FilingRecord* FilingJournal::Find(std::string_view tic_name) const {
  for (const FilingRecord& record : records_) {
    if (record.tic_name == tic_name) return &record;
  }
  return nullptr;
}

bool FilingJournal::Drop(std::string_view tic_name) {
  auto same = [&](const FilingRecord& r) { return r.tic_name == tic_name; };
  auto end = std::remove_if(records_.begin(), records_.end(), same);
  if (end == records_.end()) return false;
  records_.erase(end, records_.end());
  return true;
}

bool FilingJournal::Put(const FilingRecord& record) {
  Drop(record.tic_name);
  records_.push_back(record);
  return Save();
}

void FilingJournal::Remove(std::string_view tic_name) {
  if (Drop(tic_name)) Save();
}

void FilingJournal::Done(std::string_view tic_name) {
  if (!Drop(tic_name)) return;
  // The next WriteHeld blanks what it does not write over.
  if (held_ != kNoHandle && held_single_ && records_.empty()) return;
  Save();
}

FilingJournal::~FilingJournal() { Finish(); }

void FilingJournal::Finish() {
  if (held_ == kNoHandle) return;
  host_.Close(held_);
  held_ = kNoHandle;
  if (records_.empty()) on_disk_ = !EraseFile(host_, path_) && FileExists(host_, path_);
}

void FilingJournal::WriteHeld() {
  std::string& text = held_text_;
  text.clear();
  for (const FilingRecord& record : records_) {
    AppendLineOf(record, &text);
    text += "\r\n";
  }
  // What lies past the records is overwritten by blanks ending in a line
  // end: lines that prove nothing. Blanking the only record is the same.
  const int64_t length = std::max<int64_t>(held_length_, static_cast<int64_t>(text.size()));
  if (static_cast<int64_t>(text.size()) < length) {
    text.append(static_cast<std::size_t>(length) - text.size() - 1, ' ');
    text.push_back('\n');
  }
  const DosError error = host_.WriteAt(held_, 0, text.data(), text.size());
  if (error != kDosOk) RaiseRuntimeError(error);
  held_length_ = length;
  held_single_ = records_.size() <= 1;
}

bool FilingJournal::Save() {
  // A file held open that holds one record at most takes the change in
  // place: one record replaces or blanks another by one write.
  if (held_ != kNoHandle && held_single_ && records_.size() <= 1) {
    WriteHeld();
    return true;
  }
  if (held_ != kNoHandle) {
    // The rewrite below replaces the held file.
    host_.Close(held_);
    held_ = kNoHandle;
  }
  if (records_.empty()) {
    on_disk_ = !EraseFile(host_, path_) && FileExists(host_, path_);
    return !on_disk_;
  }
  if (!on_disk_) {
    // Without a journal on disk nothing can be lost by writing it in place:
    // a journal cut short holds no whole record, and the filing it was to
    // record has not begun. Mostly that is the case, and it spares a
    // rename. The run keeps it open for the records that follow.
    if (host_.Open(path_, OpenMode::kCreate, &held_) != kDosOk) {
      held_ = kNoHandle;
      return false;
    }
    on_disk_ = true;
    held_length_ = 0;
    WriteHeld();
    return true;
  }
  TextWriter out(host_);
  if (!out.Create(rewrite_path_)) return false;
  std::string line;
  for (const FilingRecord& record : records_) {
    line.clear();
    AppendLineOf(record, &line);
    out.WriteLine(line);
  }
  out.Close();
  if (host_.RenameReplacing(rewrite_path_, path_) != kDosOk) {
    EraseFile(host_, rewrite_path_);
    return false;
  }
  return true;
}

std::string FilingJournalPath(std::string_view program_dir, std::string_view program_name) {
  return std::string(program_dir) + std::string(program_name) + ".JNL";
}

}  // namespace orvane

/*
 * Builds the report of a runtime error and sends it to both the console and the error file.
 * ReportRuntimeError gets the message from the code table, the file's path from the program's path
 * and the address text from the offset. The date line goes to the file only, the three lines after
 * it to both. A file that cannot be opened does not keep the report from the console.
 */
#include "run/error_report.h"

#include "run/program_names.h"
#include "util/format.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

struct MessageEntry {
  uint16_t code;
  const char* text;
};

// ErrorMessage searches this from the top, so the first entry of a code counts. The codes have
// gaps; 13, for example, gives "Unknown error".
constexpr MessageEntry kMessages[] = {
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Bad drive request struct length"},
    {152, "Drive not ready"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector Not Found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {215, "Arithmetic overflow error"},
    {216, "General Protection fault"},
};

// Appends to the error file, or creates it; nothing here may raise.
class ReportFile {
 public:
  ReportFile(Host& host, std::string_view path) : host_(host), file_(host) {
    // An existing file is opened first, which keeps the reports already in it; it is created only
    // when that fails.
    if (file_.Open(path, OpenMode::kReadWrite) == kDosOk) {
      host_.Seek(file_.get(), -1);
    } else {
      file_.Open(path, OpenMode::kCreate);
    }
  }
  void Line(std::string_view text) {
    // With neither open successful, each line is dropped quietly, since the report is already the
    // handling of an error.
    if (!file_.is_open()) return;
    // Text and line end are joined first, so that each line goes out in a single write.
    std::string line(text);
    line.append("\r\n");
    host_.Write(file_.get(), line.data(), line.size());
  }

 private:
  Host& host_;
  ScopedFile file_;
};

}  // namespace

const char* ErrorMessage(uint16_t code) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.code == code) return entry.text;
  }
  return "Unknown error";
}

std::string ErrorFilePath(std::string_view program_path) {
  // Named as the configuration and the log are, so that all three are found
  // side by side.
  ProgramNames names = ProgramNamesOf(program_path);
  return names.dir + names.name + ".err";
}

std::string ErrorAddressText(uint32_t offset) {
  // The upper 16 bits are the block and the lower 16 the place in it: 0x00012345 becomes
  // "0001:2345 (00012345)".
  return HexWord(static_cast<uint16_t>(offset >> 16)) + ":" +
         HexWord(static_cast<uint16_t>(offset & 0xFFFF)) + " (" + HexLong(offset) + ")";
}

void ReportRuntimeError(Host& host, Console& console, std::string_view program_path, uint16_t code,
                        uint32_t offset_from_base) {
  ReportFile file(host, ErrorFilePath(program_path));
  LocalTime t = host.Now();
  // The code is padded to three digits: 5 gives "Runtime error 005 (File access denied)".
  std::string error_line = "Runtime error " + ZeroPadded(code, 3) + " (" + ErrorMessage(code) + ")";
  std::string file_line = "In file: " + std::string(program_path);
  std::string address_line = "Error address: " + ErrorAddressText(offset_from_base);

  console.Line();
  // Day before month, all zero-padded: 5 December 1999 is "05.12.1999", and 7 hundredths after
  // 14:03:09 is "14:03:09.07". The remainder folds a weekday number past 6 back into the names, so
  // 7 picks entry 0.
  file.Line("** " + ZeroPadded(t.day, 2) + "." + ZeroPadded(t.month, 2) + "." +
            ZeroPadded(t.year, 4) + " (" + kFullDayNames[t.day_of_week % 7] + ") at " +
            ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2) +
            "." + ZeroPadded(t.hundredths, 2));
  for (const std::string& line : {error_line, file_line, address_line}) {
    console.Line(line);
    file.Line(line);
  }
  // The empty line separates this report from the next one appended.
  file.Line("");
  console.FlushQuietly();
}

}  // namespace orvane

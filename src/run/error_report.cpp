#include "run/error_report.h"

#include "util/error_text.h"
#include "util/format.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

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

std::string ErrorFilePath(std::string_view station_dir, std::string_view program_name) {
  return std::string(station_dir) + std::string(program_name) + ".err";
}

std::string ErrorAddressText(uint32_t offset) {
  // The upper 16 bits are the block and the lower 16 the place in it: 0x00012345 becomes
  // "0001:2345 (00012345)".
  return HexWord(static_cast<uint16_t>(offset >> 16)) + ":" +
         HexWord(static_cast<uint16_t>(offset & 0xFFFF)) + " (" + HexLong(offset) + ")";
}

void ReportRuntimeError(Host& host, Console& console, const ErrorReportPlace& place, uint16_t code,
                        uint32_t offset_from_base) {
  ReportFile file(host, place.error_file);
  const std::string_view program_path = place.program_path;
  LocalTime t = host.Now();
  std::string error_line = "Runtime error " + ZeroPadded(code, 3) + " (" + ErrorMessage(code) + ")";
  std::string file_line = "In file: " + std::string(program_path);
  std::string address_line = "Error address: " + ErrorAddressText(offset_from_base);

  console.Alert("");
  file.Line("** " + ZeroPadded(t.day, 2) + "." + ZeroPadded(t.month, 2) + "." +
            ZeroPadded(t.year, 4) + " (" + kFullDayNames[t.day_of_week % 7] + ") at " +
            ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2) +
            "." + ZeroPadded(t.hundredths, 2));
  for (const std::string& line : {error_line, file_line, address_line}) {
    console.Alert(line);
    file.Line(line);
  }
  file.Line("");
  console.Flush();
}

}  // namespace orvane

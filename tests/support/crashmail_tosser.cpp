#include "support/crashmail_tosser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/station.h"
#include "support/tool_check.h"

namespace orvane::testing {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStoredHeaderSize = 190;

// Low byte first: 9C 13 gives 0x139C, which is 5020. The casts to unsigned char keep bytes from
// 0x80 up from being sign-extended into the high half. The caller makes sure that at + 1 lies
// within the data.
uint16_t U16At(const std::string& data, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) |
                               (static_cast<unsigned char>(data[at + 1]) << 8));
}

// A NUL-terminated field of `size` bytes; crashmail leaves whatever its
// memory held behind the NUL.
std::string FieldAt(const std::string& data, std::size_t at, std::size_t size) {
  std::string field = data.substr(at, size);
  std::size_t nul = field.find('\0');
  if (nul != std::string::npos) field.resize(nul);
  return field;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool ReadStoredMessage(const std::string& path, StoredMessage* out) {
  const std::string data = ReadWholeFile(path);
  // This one check covers all the fixed offsets below, the last of which reads bytes 186 and 187.
  if (data.size() < kStoredHeaderSize) return false;
  StoredMessage m;
  // The number comes from the file name: 12.msg gives 12, and a stem that does not start with a
  // number gives 0.
  m.number = std::atoi(fs::path(path).stem().c_str());
  m.from = FieldAt(data, 0, 36);
  m.to = FieldAt(data, 36, 36);
  m.subject = FieldAt(data, 72, 72);
  m.date = FieldAt(data, 144, 20);
  m.dest_node = U16At(data, 166);
  m.orig_node = U16At(data, 168);
  m.orig_net = U16At(data, 172);
  m.dest_net = U16At(data, 174);
  m.attribute = U16At(data, 186);
  std::string text = data.substr(kStoredHeaderSize);
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  std::string line;
  std::istringstream lines(text);
  while (std::getline(lines, line, '\r')) {
    // A reader may add a line feed behind each CR; the lines are the same.
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
    if (!line.empty() && line.front() == '\x01') {
      m.kludges.push_back(line.substr(1));
      // The 8 characters dropped are the ^A and "MSGID: ". The line stays in kludges as well, and
      // a later MSGID replaces an earlier one.
      if (line.rfind("\x01MSGID: ", 0) == 0) m.msgid = line.substr(8);
    } else {
      m.lines.push_back(line);
    }
  }
  *out = std::move(m);
  return true;
}

CrashmailTosser::CrashmailTosser(const TosserSetup& setup, const NetmailSetup& netmail)
    : setup_(setup), netmail_(netmail) {
  for (const char* sub :
       {"inbound", "outbound", "temp", "packets", "msg/area", "msg/bad", "msg/netmail"}) {
    fs::create_directories(dir_.path() / sub);
  }
  const std::string root = dir_.path().string();
  std::string config;
  config += "SYSOP \"Tosser Sysop\"\n";
  config += "LOGFILE " + Quoted(root + "/crashmail.log") + "\n";
  config += "LOGLEVEL 5\n";
  // Duplicates go to BAD, where a test sees them: two messages with one
  // MSGID are a fault of the packet's writer.
  config += "DUPEFILE " + Quoted(root + "/crashmail.dupes") + " 1000\n";
  config += "DUPEMODE BAD\n";
  config += "INBOUND " + Quoted(root + "/inbound") + "\n";
  config += "OUTBOUND " + Quoted(root + "/outbound") + "\n";
  config += "TEMPDIR " + Quoted(root + "/temp") + "\n";
  config += "CREATEPKTDIR " + Quoted(root + "/temp") + "\n";
  config += "PACKETDIR " + Quoted(root + "/packets") + "\n";
  config += "STATSFILE " + Quoted(root + "/crashmail.stats") + "\n";
  config += "IMPORTSEENBY\n";
  config += "CHECKPKTDEST\n";
  config += "AKA " + setup_.aka + "\n";
  config += "NODE " + setup_.link + " \"\" " + Quoted(setup_.password) + "\n";
  for (const std::string& line : netmail_.lines) config += line + "\n";
  config += "NETMAIL \"NETMAIL\" " + setup_.aka + " MSG " + Quoted(AreaDir("NETMAIL")) + "\n";
  config += "AREA \"BAD\" " + setup_.aka + " MSG " + Quoted(root + "/msg/bad") + "\n";
  config += "AREA " + Quoted(setup_.area) + " " + setup_.aka + " MSG " +
            Quoted(root + "/msg/area") + "\n";
  config += "EXPORT " + setup_.link + "\n";
  dir_.Write("crashmail.prefs", config);
}

TossResult CrashmailTosser::Toss() const { return RunCrashmail("TOSS"); }

TossResult CrashmailTosser::Scan() const { return RunCrashmail("SCAN"); }

TossResult CrashmailTosser::RunCrashmail(const char* what) const {
  const std::string out = dir_.Sub("toss.out");
  std::string command = "cd '" + dir_.path().string() + "' && '" + FindTool("crashmail") +
                        "' SETTINGS '" + ConfigPath() + "' " + what + " > '" + out +
                        "' 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  TossResult result;
  result.output = ReadWholeFile(out);
  result.exit_code = ExitCodeOf(status);
  return result;
}

std::string CrashmailTosser::AreaDir(std::string_view tag) const {
  if (tag == "NETMAIL") {
    return netmail_.netmail_dir.empty() ? dir_.Sub("msg/netmail") : netmail_.netmail_dir;
  }
  return dir_.Sub(tag == "BAD" ? "msg/bad" : "msg/area");
}

std::vector<StoredMessage> CrashmailTosser::Messages(std::string_view tag) const {
  std::vector<StoredMessage> messages;
  for (const auto& entry : fs::directory_iterator(AreaDir(tag))) {
    if (entry.path().extension() != ".msg") continue;
    StoredMessage message;
    if (!ReadStoredMessage(entry.path().string(), &message)) continue;
    message.area = std::string(tag);
    messages.push_back(message);
  }
  // Directory order is unspecified. Sorting by number puts 10.msg after 9.msg, where sorting by
  // name would put it first.
  std::sort(messages.begin(), messages.end(),
            [](const StoredMessage& a, const StoredMessage& b) { return a.number < b.number; });
  return messages;
}

std::vector<std::string> CrashmailTosser::InboundLeft() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(inbound())) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so that a test can compare the list with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvane::testing

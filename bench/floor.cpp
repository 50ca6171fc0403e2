// The floor a TIC run is measured against: only the file operations that
// filing cannot do without, with no parsing, no log, no console. For each
// "*.tic" of the inbound: read the TIC, take its Area, File and Crc lines,
// compute the file's CRC-32, rename the file into <filebase>/<area>/, delete
// the TIC and append one line to the area's FILES.BBS.
//
//   floor <inbound> <filebase>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/crc32.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::string data;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return data;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, got);
  close(fd);
  return data;
}

std::string Field(const std::string& tic, const char* keyword) {
  std::size_t length = std::strlen(keyword);
  std::size_t pos = 0;
  while (pos < tic.size()) {
    std::size_t end = tic.find('\n', pos);
    if (end == std::string::npos) end = tic.size();
    std::string line = tic.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > length && strncasecmp(line.c_str(), keyword, length) == 0 &&
        line[length] == ' ') {
      return line.substr(length + 1);
    }
    pos = end + 1;
  }
  return {};
}

// One buffer for the whole run: the floor pays for no allocation.
unsigned char g_buffer[1 << 20];

uint32_t FileCrc(const std::string& path) {
  uint32_t crc = 0xFFFFFFFFu;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  ssize_t got;
  while ((got = read(fd, g_buffer, sizeof g_buffer)) > 0) {
    crc = orvane::UpdateCrc32(crc, g_buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return ~crc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor <inbound> <filebase>\n");
    return 2;
  }
  std::string inbound = std::string(argv[1]) + "/";
  std::string filebase = std::string(argv[2]) + "/";
  // A fresh station has no filebase yet (pelmark makes it); without it every
  // area mkdir and rename below fails and nothing at all is filed.
  mkdir(argv[2], 0755);
  std::vector<std::string> tics;
  DIR* dir = opendir(argv[1]);
  if (!dir) return 1;
  while (dirent* entry = readdir(dir)) {
    std::size_t n = std::strlen(entry->d_name);
    if (n > 4 && strcasecmp(entry->d_name + n - 4, ".tic") == 0) tics.push_back(entry->d_name);
  }
  closedir(dir);
  unsigned filed = 0;
  for (const std::string& name : tics) {
    std::string tic = ReadAll(inbound + name);
    std::string area = Field(tic, "Area");
    std::string file = Field(tic, "File");
    std::string crc = Field(tic, "Crc");
    if (std::strtoul(crc.c_str(), nullptr, 16) != FileCrc(inbound + file)) continue;
    std::string area_dir = filebase + area + "/";
    mkdir(area_dir.c_str(), 0755);
    if (rename((inbound + file).c_str(), (area_dir + file).c_str()) != 0) continue;
    unlink((inbound + name).c_str());
    std::string line = file + " " + Field(tic, "Desc") + "\r\n";
    int fd = open((area_dir + "FILES.BBS").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      if (write(fd, line.data(), line.size()) < 0) return 1;
      close(fd);
    }
    ++filed;
  }
  std::printf("%u filed\n", filed);
  return 0;
}

// The floor the hub benchmark measures forwarding against: only the file
// operations that forwarding cannot do without, with no plan, no parsing, no
// log, no console. For each of <tics> x <downlinks> forwards: write a TIC of
// <tic-bytes> under its own name in one directory, whole (an unnamed file
// linked under its name, as the program writes one), and add its two lines
// to its node's flow file, the lines of all nodes written whenever they
// hold 256 KiB together.
//
//   hub_floor <tic-dir> <flow-dir> <tics> <downlinks> <tic-bytes>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Names the unnamed file as the program does: by its descriptor where that
// is allowed, else by its /proc name.
bool Link(int fd, const std::string& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool AppendLines(const std::string& flow, const std::string& lines) {
  int fd = open(flow.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return false;
  bool written = WriteAll(fd, lines);
  return close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: hub_floor <tic-dir> <flow-dir> <tics> <downlinks> <tic-bytes>\n");
    return 2;
  }
  const std::string tic_dir = argv[1];
  const std::string flow_dir = argv[2];
  const long tics = std::atol(argv[3]);
  const long downlinks = std::atol(argv[4]);
  const std::string tic(static_cast<std::size_t>(std::atol(argv[5])), 'x');
  mkdir(tic_dir.c_str(), 0700);
  mkdir(flow_dir.c_str(), 0755);
  std::vector<std::string> lines(static_cast<std::size_t>(downlinks));
  std::size_t pending = 0;
  auto flush = [&]() {
    for (long d = 0; d < downlinks; ++d) {
      std::string& node = lines[static_cast<std::size_t>(d)];
      if (node.empty()) continue;
      char name[32];
      std::snprintf(name, sizeof name, "/139d%04lx.flo", d + 1);
      if (!AppendLines(flow_dir + name, node)) return false;
      node.clear();
    }
    pending = 0;
    return true;
  };
  unsigned long serial = 0x6b000000ul;
  for (long i = 0; i < tics; ++i) {
    for (long d = 0; d < downlinks; ++d, ++serial) {
      char name[32];
      std::snprintf(name, sizeof name, "/%08lx.tic", serial);
      const std::string path = tic_dir + name;
      int fd = open(tic_dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
      if (fd < 0 || !WriteAll(fd, tic) || !Link(fd, path)) {
        std::perror(path.c_str());
        return 1;
      }
      close(fd);
      std::string& node = lines[static_cast<std::size_t>(d)];
      const std::size_t before = node.size();
      node += "/srv/fido/files/area00/F0000000.ZIP\n^" + path + "\n";
      pending += node.size() - before;
      if (pending >= (256u << 10) && !flush()) return 1;
    }
  }
  if (!flush()) return 1;
  std::printf("%lu forwards\n", serial - 0x6b000000ul);
  return 0;
}

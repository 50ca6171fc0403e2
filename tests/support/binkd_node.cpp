/*
 * Configures a binkd node on the loopback interface and runs the mailer as a child process that
 * leads its own group. StartListener ties the steps together: it picks a free port, stores it in
 * the node, lets the caller's callback write the configurations, spawns the process and polls the
 * node's log for the listening line. The pid kept by MailerProcess drives the rest: HasEnded looks
 * at the child without reaping it, while Stop reaps it and clears the pid, so Start and WaitUntil
 * both go through Stop.
 */
#include "support/binkd_node.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/scratch_dir.h"

extern char** environ;

namespace orvane::testing {

namespace fs = std::filesystem;

namespace {

// "2:5020/2" -> net 5020, node 2; the zone is the domain's default one, so
// the flow file lies in the main outbound.
void NetAndNode(const std::string& address, unsigned& net, unsigned& node) {
  // The zone is matched but not stored, and sscanf does not count it, so success is 2 and not 3.
  if (std::sscanf(address.c_str(), "%*u:%u/%u", &net, &node) != 2) {
    throw std::invalid_argument("not a 3D address: " + address);
  }
}

}  // namespace

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  // Binding to port 0 lets the kernel choose, and only getsockname tells which port it chose. If
  // either call fails, the result stays 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

std::string BinkdNode::FlowFilePathFor(const std::string& address) const {
  unsigned net = 0;
  unsigned node = 0;
  NetAndNode(address, net, node);
  // The masks hold each number to four hex digits, so the name takes 8 + 4 characters and a NUL,
  // 13 of the 16 bytes. For 2:5020/9999 it is 139c270f.flo.
  char name[16];
  std::snprintf(name, sizeof(name), "%04x%04x.flo", net & 0xFFFF, node & 0xFFFF);
  return OutboundPath() + "/" + name;
}

std::string BinkdConfigText(const BinkdNode& node) {
  std::ostringstream out;
  out << "domain fidonet " << node.OutboundPath() << " 2\n"
      << "address " << node.address << "@fidonet\n"
      << "sysname \"" << node.name << "\"\n"
      << "sysop \"Orvane test\"\n"
      << "location \"Loopback\"\n"
      << "nodeinfo 115200,TCP,BINKP\n"
      << "log " << node.LogPath() << "\n"
      << "loglevel 6\n"
      << "conlog 4\n"
      << "percents\n"
      // Only the loopback interface, both for listening and for calls.
      << "iport " << node.port << "\n"
      << "listen 127.0.0.1\n"
      << "bindaddr 127.0.0.1\n"
      << "timeout 30s\n"
      << "connect-timeout 10s\n"
      << "pid-file " << node.dir << "/binkd.pid\n"
      << "inbound " << node.inbound << "\n"
      << "inbound-nonsecure " << node.inbound
      << "\n"
      // Partial files stay out of the inbound, where a run could see them.
      << "temp-inbound " << node.dir << "/partial\n"
      << "node " << node.peer_address << "@fidonet 127.0.0.1:" << node.peer_port << " "
      << (node.password.empty() ? "-" : node.password) << "\n";
  // These take the same form as the first peer's line; "-" fills the password field when there is
  // none.
  for (const BinkdPeer& peer : node.more_peers) {
    out << "node " << peer.address << "@fidonet 127.0.0.1:" << peer.port << " "
        << (peer.password.empty() ? "-" : peer.password) << "\n";
  }
  for (const std::string& line : node.extra_lines) out << line << "\n";
  return out.str();
}

// Existing directories are no error here, so this can run again for each port that StartListener
// tries.
void WriteBinkdConfig(const BinkdNode& node) {
  fs::create_directories(node.dir);
  fs::create_directories(node.OutboundPath());
  fs::create_directories(node.dir + "/partial");
  fs::create_directories(node.inbound);
  WriteWholeFile(node.ConfigPath(), BinkdConfigText(node));
}

bool StartListener(const std::string& binkd, BinkdNode& node, MailerProcess& process,
                   Clock::time_point deadline, const std::function<void()>& configure) {
  constexpr int kPortAttempts = 5;
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    node.port = FreeLoopbackPort();
    if (node.port == 0) return false;
    // The port must be set by now, because the iport line of the configuration is built from it.
    configure();
    // A log kept from an earlier attempt could already hold the listening line and pass for this
    // start.
    fs::remove(node.LogPath());
    if (!process.Start({binkd, "-s", node.ConfigPath()}, node.dir, node.dir + "/console.txt")) {
      return false;
    }
    // A port lost to another process makes binkd log a failed bind and end.
    const std::string ready = "servmgr listen on 127.0.0.1:" + std::to_string(node.port) + "\n";
    // The line feed at the end of the text keeps port 2412 from matching a line about port 24120.
    auto listening = [&] { return ReadWholeFile(node.LogPath()).find(ready) != std::string::npos; };
    PollUntil(deadline, [&] { return listening() || process.HasEnded(); });
    // Both are asked again because the poll also stops at the deadline or on an early end, and a
    // process that logged the line may have ended since.
    if (!process.HasEnded() && listening()) return true;
    process.Stop();
  }
  return false;
}

bool MailerProcess::Start(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::string& output_path) {
  // A child from an earlier Start is ended and reaped first, since its pid is about to be
  // overwritten.
  Stop();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The child carries these out in order: the output file is opened before the change of
  // directory, so a relative output path counts from the caller's directory, while a relative
  // argv[0] counts from cwd.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  sigset_t no_signals;
  sigset_t all_signals;
  sigemptyset(&no_signals);
  sigfillset(&all_signals);
  // Blocked and ignored signals are inherited across exec. Without this reset a SIGTERM ignored by
  // the test process would be ignored by the child too, and Stop would have to wait for its
  // SIGKILL.
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &all_signals);
  // Its own group: Stop ends the sessions it forks and the hooks they run.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int error = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return false;
  pid_ = pid;
  exit_code_ = -1;
  return true;
}

bool MailerProcess::HasEnded() const {
  // With no child there is nothing to wait for, so WaitUntil returns true at once.
  if (pid_ <= 0) return true;
  siginfo_t info{};
  // WNOWAIT leaves the leader a zombie: its id cannot go to another process
  // while Stop may still signal its group.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno == ECHILD;
  }
  // With WNOHANG the call also succeeds while the child runs; si_pid then stays 0 and differs from
  // pid_.
  return info.si_pid == pid_;
}

bool MailerProcess::WaitUntil(Clock::time_point deadline) {
  while (!HasEnded()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  return true;
}

void MailerProcess::Stop() {
  if (pid_ <= 0) return;
  if (!HasEnded()) {
    kill(-pid_, SIGTERM);
    Clock::time_point until = Clock::now() + std::chrono::seconds(3);
    while (!HasEnded() && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Sent even when the leader has ended, as its children may live on in the group. It must come
  // before waitpid, which frees the id.
  kill(-pid_, SIGKILL);
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == pid_ && WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
  // Turns later calls, the destructor's included, into no-ops; exit_code_ keeps its value until
  // the next successful Start.
  pid_ = -1;
}

}  // namespace orvane::testing

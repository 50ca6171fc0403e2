// binkd mailers for end-to-end tests: the configuration of one node on the
// loopback interface, free ports, and the mailer process, which runs in a
// process group of its own so that it ends with every session and hook it
// started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

using Clock = std::chrono::steady_clock;

// A TCP port on 127.0.0.1 that was free a moment ago, or 0 when none could be
// had. Another process may take it before binkd binds it: callers retry.
int FreeLoopbackPort();

// A node that a binkd node calls or takes calls from, besides its first peer.
struct BinkdPeer {
  std::string address;   // "2:5020/3"
  int port = 0;          // called at 127.0.0.1:port
  std::string password;  // the session password; empty: none
};

// One binkd node. Every path is absolute; `dir` holds the configuration, the
// log, the pid file, the outbound and the directory for partial files.
struct BinkdNode {
  std::string address;  // "2:5020/1", in the domain "fidonet", zone 2
  std::string name;     // sysname
  std::string dir;      // ends without a separator
  std::string inbound;  // where received files go, secure or not
  int port = 0;         // the port it listens on, on 127.0.0.1 only
  std::string peer_address;
  int peer_port = 0;                     // the peer is called at 127.0.0.1:peer_port
  std::string password;                  // the session password both sides share
  std::vector<BinkdPeer> more_peers;     // further nodes it knows
  std::vector<std::string> extra_lines;  // appended as they are (exec, inboundcase)

  std::string ConfigPath() const { return dir + "/binkd.cfg"; }
  std::string LogPath() const { return dir + "/binkd.log"; }
  std::string OutboundPath() const { return dir + "/outb"; }
  // The flow file in the outbound that lists what goes to `peer_address`
  // with normal flavour ("outb/139c0002.flo" for 2:5020/2).
  std::string FlowFilePath() const { return FlowFilePathFor(peer_address); }
  // The same for any node of the default zone.
  std::string FlowFilePathFor(const std::string& address) const;
};

// The text of the node's binkd configuration.
std::string BinkdConfigText(const BinkdNode& node);

// Writes the configuration and makes the node's directories.
void WriteBinkdConfig(const BinkdNode& node);

// A child process with its standard output and error in a file and its
// standard input from /dev/null, leader of its own process group. The
// destructor stops it.
class MailerProcess {
 public:
  MailerProcess() = default;
  ~MailerProcess() { Stop(); }
  MailerProcess(const MailerProcess&) = delete;
  MailerProcess& operator=(const MailerProcess&) = delete;

  // Starts argv[0] with the arguments in `cwd`; false when it cannot start.
  bool Start(const std::vector<std::string>& argv, const std::string& cwd,
             const std::string& output_path);
  // True once the process has ended (it is left unreaped until Stop or
  // WaitUntil, so that its group id stays its own).
  bool HasEnded() const;
  // Waits until the process ends or the deadline passes; true when it ended.
  // An ended process is stopped like by Stop (its group swept, it reaped).
  bool WaitUntil(Clock::time_point deadline);
  // Ends the whole group: SIGTERM, up to three seconds for the leader to go,
  // then SIGKILL for whatever is left of the group; reaps the leader.
  void Stop();
  // The exit code after a normal end, -1 otherwise (killed, still running).
  int exit_code() const { return exit_code_; }

 private:
  pid_t pid_ = -1;
  int exit_code_ = -1;
};

class MailerProcess;

// Starts `node`'s binkd as a server listening on a free port of 127.0.0.1,
// trying another port when one is taken before binkd binds it. Before each
// start `node.port` is set and `configure` is called: it tells the peers the
// port and writes the configurations (the node's own included). False when
// no attempt listened by the deadline.
bool StartListener(const std::string& binkd, BinkdNode& node, MailerProcess& process,
                   Clock::time_point deadline, const std::function<void()>& configure);

// Polls `done` every 100 ms until it holds or the deadline passes; returns
// its last value.
template <typename Condition>
bool PollUntil(Clock::time_point deadline, Condition done) {
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace orvane::testing

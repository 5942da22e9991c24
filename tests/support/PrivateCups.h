// A private CUPS scheduler for one test, and a socket printer that records what it receives.
//
// Everything of the scheduler lies below a temporary folder of mode 0755 (the backends run as
// user lp): its configuration, spool, cache, state, logs and printcap. It listens on a Unix
// socket in that folder only, asks nobody for a password and keeps job history; it never touches
// the machine's own CUPS. While it runs, CUPS_SERVER names its socket (the previous value comes
// back when it stops), so libcups and the CUPS commands talk to it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// "socket://127.0.0.1:<port>" where nobody listens: a printer that is switched off, whose jobs
// the scheduler keeps trying to send.
std::string SwitchedOffPrinterUri();

// A printer on 127.0.0.1 that takes connections and keeps the bytes of each one as a job.
class SocketSink {
 public:
  SocketSink();
  ~SocketSink();
  SocketSink(const SocketSink&) = delete;
  SocketSink& operator=(const SocketSink&) = delete;

  int Port() const { return port_; }
  // "socket://127.0.0.1:<port>"
  std::string Uri() const;
  // The jobs (connections) that have ended, once there are `count` of them or the time is up.
  std::vector<std::string> WaitForJobs(size_t count,
                                       std::chrono::seconds limit = std::chrono::seconds(30));

 private:
  void Serve();

  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

class PrivateCups {
 public:
  // Starts the scheduler and waits until it answers; fails the test otherwise. `adminPolicy`,
  // when given, are policy lines (<Limit ...> blocks) placed before the open <Limit All>. With
  // `onLoopback` it also listens on a free port of 127.0.0.1 (Port()).
  explicit PrivateCups(const std::string& adminPolicy = std::string(), bool onLoopback = false);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  const std::string& Socket() const { return socket_; }
  // The loopback port it listens on; 0 when it listens on its socket only.
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0; }

  // Runs a CUPS command ("lpadmin -p Q -v URI -E") against this scheduler; its exit status.
  int Command(const std::string& command) const;
  // A raw queue printing to `deviceUri`, made from outside the spooler (lpadmin).
  void AddQueue(const std::string& queue, const std::string& deviceUri,
                const std::string& extra = std::string()) const;
  // The job-state of a job as lpstat tells it: "completed", "canceled", ... ("" when unknown).
  std::string JobState(uint32_t jobId) const;

  // Stops the scheduler (SIGTERM, then SIGKILL) and waits for it.
  void Stop();
  // Freezes and thaws the scheduler (SIGSTOP, SIGCONT).
  void Freeze();
  void Thaw();

 private:
  std::string folder_;
  std::string socket_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string previousServer_;
  bool hadPreviousServer_ = false;
};

// The spooler of the programs served by a private scheduler, for as long as the object lives
// (it needs a TempRoot that outlives it): QZ_SPOOLER_BACKEND=cups, every IPP call limited to
// three seconds (QZ_CUPS_TIMEOUT), and a socket printer that ports can be routed to.
class CupsSpoolerInUse {
 public:
  explicit CupsSpoolerInUse(const std::string& adminPolicy = std::string(),
                            bool onLoopback = false);
  ~CupsSpoolerInUse();

  PrivateCups& Scheduler() { return scheduler_; }
  SocketSink& Sink() { return sink_; }
  // Maps the port to the socket printer in system.ini [Ports].
  void RoutePortToSink(const std::string& port);

 private:
  SocketSink sink_;
  PrivateCups scheduler_;
};

// Policy lines that let nobody change a queue: only a user who does not exist may.
inline constexpr const char* kNoAdministration =
    "  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Set-Default>\n"
    "    AuthType Default\n    Require user qz-nobody-at-all\n    Order deny,allow\n"
    "  </Limit>\n";

}  // namespace testsupport

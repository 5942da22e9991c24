/*
 * Starts a private cupsd for tests from a fresh folder in /tmp, together with a socket printer
 * that collects jobs. PrivateCups writes both configuration files and points CUPS_SERVER at the
 * daemon's own socket. It then forks cupsd in the foreground and polls until the daemon answers a
 * request; its destructor stops the daemon, restores CUPS_SERVER and removes the folder.
 * SocketSink listens on a loopback port, and its thread stores each connection's bytes as one job
 * for WaitForJobs. CupsSpoolerInUse holds one of each, selects the cups backend through
 * environment variables while it lives, and maps a profile port to the sink.
 */
#include "tests/support/PrivateCups.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Profile.h"
#include "platform/spooler/CupsLibrary.h"
#include "tests/support/TempRoot.h"

namespace testsupport {

namespace cups = platform::cups;

namespace {

// Checked for execute permission before forking, so a missing package gives a clear failure.
constexpr const char* kCupsd = "/usr/sbin/cupsd";

std::string FilesConf(const std::string& folder) {
  // Every path the daemon writes lies under the private folder.
  return "ServerRoot " + folder + "/etc\n" + "RequestRoot " + folder + "/spool\n" + "TempDir " +
         folder + "/spool/tmp\n" + "CacheDir " + folder + "/cache\n" + "StateDir " + folder +
         "/state\n" + "ErrorLog " + folder + "/log/error_log\n" + "AccessLog " + folder +
         "/log/access_log\n" + "PageLog " + folder + "/log/page_log\n" + "Printcap " + folder +
         "/printcap\n" + "SystemGroup root\nFileDevice No\n";
}

// Listens on its own socket (and on a loopback port when one is given), with a policy that asks
// nobody for a password.
std::string CupsdConf(const std::string& socket, int port, const std::string& adminPolicy) {
  // With port 0 only the socket is listened on. PreserveJobHistory keeps finished jobs, so
  // JobState can still ask about them. adminPolicy is placed inside the default policy, before its
  // closing Limit All.
  return "Listen " + socket + "\n" +
         (port != 0 ? "Listen 127.0.0.1:" + std::to_string(port) + "\n" : std::string()) +
         "LogLevel info\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
         "PreserveJobHistory Yes\nDefaultAuthType None\nMaxJobs 0\n"
         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
         "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n" +
         adminPolicy + "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
}

// A port of 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort() {
  // Binding to port 0 lets the kernel pick a free port, and getsockname reads which one. Closing
  // the probe frees the port again, so another process can take it before it is used. On any
  // failure the result is 0.
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (probe >= 0) ::close(probe);
  return port;
}

bool Answers() {
  // Connects to whatever CUPS_SERVER names, with a 500 ms connection timeout.
  http_t* http = cups::httpConnect2(std::getenv("CUPS_SERVER"), cups::ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 500, nullptr);
  if (http == nullptr) return false;
  // The callback returns 0, so the request gives up after 2 seconds instead of waiting on a frozen
  // or starting daemon.
  cups::httpSetTimeout(
      http, 2.0, [](http_t*, void*) { return 0; }, nullptr);
  ipp_t* response = cups::cupsDoRequest(http, cups::ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  cups::httpClose(http);
  cups::ippDelete(response);
  // Any response counts, even an error status; only the pointer value is compared here.
  return response != nullptr;
}

}  // namespace

// --- SocketSink ---

SocketSink::SocketSink() {
  // Binds port 0 on loopback; the wake_ pipe lets the destructor end Serve while it blocks in
  // poll. On any failure no thread is started.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "the socket printer cannot listen";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

SocketSink::~SocketSink() {
  if (wake_[1] >= 0) {
    // One byte on the pipe makes both of Serve's polls return.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
  }
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the thread never polls a closed descriptor.
  for (const int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string SwitchedOffPrinterUri() {
  // Points at a port nothing listens on, so a connection is refused as by a printer that is off.
  return "socket://127.0.0.1:" + std::to_string(FreeLoopbackPort());
}

std::string SocketSink::Uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

void SocketSink::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (::poll(fds, 2, -1) < 0) continue;
    // The wake pipe is checked before the listener, so shutdown wins over a pending connection.
    if ((fds[1].revents & POLLIN) != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // One job at a time, as a printer on a socket takes them.
    std::string job;
    char buffer[65536];
    for (;;) {
      pollfd in[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      ::poll(in, 2, -1);
      // A wake during a job closes the connection and drops the bytes read so far.
      if ((in[1].revents & POLLIN) != 0) {
        ::close(connection);
        return;
      }
      const ssize_t n = ::read(connection, buffer, sizeof buffer);
      // The peer's close (0) or an error ends the job; an empty connection is still stored as an
      // empty job.
      if (n <= 0) break;
      job.append(buffer, static_cast<size_t>(n));
    }
    ::close(connection);
    // The lock is held only to store the job; notify_all wakes WaitForJobs.
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }
}

std::vector<std::string> SocketSink::WaitForJobs(size_t count, std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns after count jobs or after the limit, whichever comes first. The copy may hold fewer
  // than count, so the caller must check its size.
  changed_.wait_for(lock, limit, [&] { return jobs_.size() >= count; });
  return jobs_;
}

// --- PrivateCups ---

PrivateCups::PrivateCups(const std::string& adminPolicy, bool onLoopback) {
  std::string pattern = "/tmp/qz-cups-XXXXXX";  // short: a socket path has at most 107 bytes
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  folder_ = pattern;
  ::chmod(folder_.c_str(), 0755);
  for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log"}) {
    std::filesystem::create_directories(folder_ + "/" + sub);
  }
  socket_ = folder_ + "/cups.sock";
  WriteFile(folder_ + "/etc/cups-files.conf", FilesConf(folder_));
  // When no port is found, port_ stays 0 and the configuration gets no TCP Listen line.
  if (onLoopback && (port_ = FreeLoopbackPort()) == 0) ADD_FAILURE() << "no free loopback port";
  WriteFile(folder_ + "/etc/cupsd.conf", CupsdConf(socket_, port_, adminPolicy));

  // Saved before CUPS_SERVER is overwritten, and set before any early return, so the destructor
  // can always restore it.
  if (const char* previous = std::getenv("CUPS_SERVER")) {
    previousServer_ = previous;
    hadPreviousServer_ = true;
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);

  // Returns before forking, so Stop later finds no daemon to end.
  if (::access(kCupsd, X_OK) != 0) {
    ADD_FAILURE() << kCupsd << " is missing: install the package cups";
    return;
  }
  const std::string conf = folder_ + "/etc/cupsd.conf";
  const std::string files = folder_ + "/etc/cups-files.conf";
  const std::string output = folder_ + "/log/cupsd.out";
  pid_ = ::fork();
  if (pid_ == 0) {
    // In the child, both output streams go to cupsd.out. -f keeps cupsd in the foreground as this
    // process's child, so waitpid can see it end. _exit(127) is reached only when execl fails.
    const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up to 150 tries 100 ms apart, plus the time each Answers takes; a daemon that has exited is
  // reported with its output and error log.
  for (int tries = 0; tries < 150; ++tries) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      ADD_FAILURE() << "the private cupsd ended: " << ReadFile(output)
                    << ReadFile(folder_ + "/log/error_log");
      return;
    }
    if (Answers()) return;
    ::usleep(100000);
  }
  ADD_FAILURE() << "the private cupsd does not answer: " << ReadFile(folder_ + "/log/error_log");
}

PrivateCups::~PrivateCups() {
  // The daemon is stopped before CUPS_SERVER is restored and its folder is removed.
  Stop();
  if (hadPreviousServer_) {
    ::setenv("CUPS_SERVER", previousServer_.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  std::error_code ignored;
  // The error_code overload keeps a removal failure from throwing in the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void PrivateCups::Stop() {
  // SIGCONT comes first, because a frozen daemon would not act on SIGTERM. After 100 checks 50 ms
  // apart (about 5 s) it is killed and reaped.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  for (int tries = 0; tries < 100; ++tries) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    ::usleep(50000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void PrivateCups::Freeze() {
  // A stopped daemon keeps its socket but answers nothing until Thaw.
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrivateCups::Thaw() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

int PrivateCups::Command(const std::string& command) const {
  // Runs through the shell with the inherited CUPS_SERVER, so lpadmin reaches the private daemon.
  // Output is appended to log/commands, which AddQueue shows on failure.
  const std::string line = command + " >>" + folder_ + "/log/commands 2>&1";
  const int status = std::system(line.c_str());
  // -1 when the shell did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PrivateCups::AddQueue(const std::string& queue, const std::string& deviceUri,
                           const std::string& extra) const {
  // -E enables the queue and lets it accept jobs. ASSERT_EQ returns from this void method when
  // lpadmin fails.
  ASSERT_EQ(Command("lpadmin -p '" + queue + "' -v '" + deviceUri + "' -E " + extra), 0)
      << ReadFile(folder_ + "/log/commands");
}

std::string PrivateCups::JobState(uint32_t jobId) const {
  // Connects to the private socket directly rather than through CUPS_SERVER.
  http_t* http = cups::httpConnect2(socket_.c_str(), cups::ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
  if (http == nullptr) return "";
  ipp_t* request = cups::ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ipp_t* response = cups::cupsDoRequest(http, request, "/");
  cups::httpClose(http);
  ipp_attribute_t* state =
      response != nullptr ? cups::ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
  const std::string name =
      state != nullptr ? cups::ippEnumString("job-state", cups::ippGetInteger(state, 0)) : "";
  cups::ippDelete(response);
  return name;
}

// --- CupsSpoolerInUse ---

CupsSpoolerInUse::CupsSpoolerInUse(const std::string& adminPolicy, bool onLoopback)
    : scheduler_(adminPolicy, onLoopback) {
  ::setenv("QZ_SPOOLER_BACKEND", "cups", 1);
  ::setenv("QZ_CUPS_TIMEOUT", "3", 1);
}

CupsSpoolerInUse::~CupsSpoolerInUse() {
  ::setenv("QZ_SPOOLER_BACKEND", "embedded", 1);
  ::unsetenv("QZ_CUPS_TIMEOUT");
}

void CupsSpoolerInUse::RoutePortToSink(const std::string& port) {
  // Writes the sink's socket URI as the value of `port` under "Ports" in C:\system.ini through
  // platform::profile().
  platform::profile().WriteString("Ports", port, sink_.Uri(), "C:\\system.ini");
}

}  // namespace testsupport

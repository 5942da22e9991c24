/*
 * Runs qzutil as a child through fork and execv, with its standard output on a pipe and its
 * standard error on a pipe or a pseudo-terminal, and gathers both streams into result_ as they
 * arrive. Pump polls both read ends and closes each one once it ends. WaitForError pumps until a
 * text shows up on standard error or a deadline passes, and Finish pumps until both streams end
 * before reaping the child with waitpid. The destructor kills any child that Finish has not
 * reaped, and RunQzutil is the constructor followed at once by Finish.
 */
#include "tests/cli/QzutilProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#ifndef QZUTIL_PATH
#error "QZUTIL_PATH names the built qzutil"
#endif

namespace testsupport {

QzutilProcess::QzutilProcess(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, bool errorOnTerminal) {
  int out[2];
  int err[2];
  // Every end is close-on-exec, so no other descriptor leaks into qzutil; dup2 gives the child new
  // descriptors without the flag, so standard output and standard error survive execv.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (errorOnTerminal) {
    if (::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
  } else if (::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> words{QZUTIL_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);  // the suite's language unless a test sets another
    // putenv comes after setenv, so a test's own LC_ALL replaces the suite's default.
    for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The write ends are closed in the parent first, so a read sees end of stream once the child and
  // its own children exit.
  outFd_ = out[0];
  errFd_ = err[0];
}

// A child that Finish has not reaped is killed and reaped, so no test leaves a process running.
QzutilProcess::~QzutilProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

bool QzutilProcess::Pump(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
  if (ready < 0 && errno != EINTR) return false;
  std::string* targets[2] = {&result_.out, &result_.err};
  int* descriptors[2] = {&outFd_, &errFd_};
  for (int i = 0; i < 2; ++i) {
    if (*descriptors[i] < 0 || fds[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(*descriptors[i], buffer, sizeof buffer);
    if (n > 0) {
      targets[i]->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {  // EIO ends a pseudo-terminal
      ::close(*descriptors[i]);
      *descriptors[i] = -1;
    }
  }
  return outFd_ >= 0 || errFd_ >= 0;
}

bool QzutilProcess::WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (result_.err.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Pump(left)) return false;
  }
  return true;
}

void QzutilProcess::Signal(int signal) const { ::kill(pid_, signal); }

QzutilResult QzutilProcess::Finish() {
  // Both streams are drained before waitpid, so a child blocked on a full pipe cannot hang the
  // wait.
  while (Pump(std::chrono::milliseconds(1000))) {
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child that ended by a signal, such as the SIGKILL that some tests send, reports -1.
  result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result_;
}

QzutilResult RunQzutil(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
  return QzutilProcess(arguments, environment).Finish();
}

}  // namespace testsupport

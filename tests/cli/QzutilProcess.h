// qzutil run as a process, the way a script runs it: in the system root of the test's TempRoot
// (the child inherits QZ_SYSTEM_ROOT and the embedded spooler), with a UTF-8 locale, its standard
// output and standard error captured and its exit status kept.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct QzutilResult {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when the process ended by a signal
};

class QzutilProcess {
 public:
  // Starts qzutil; `environment` adds or replaces variables ("NAME=value"). With
  // `errorOnTerminal` its standard error is a pseudo-terminal, as when a person runs it.
  explicit QzutilProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         bool errorOnTerminal = false);
  ~QzutilProcess();
  QzutilProcess(const QzutilProcess&) = delete;
  QzutilProcess& operator=(const QzutilProcess&) = delete;

  // Reads the process's output until standard error holds `text`; false when the process ends or
  // the time runs out first.
  bool WaitForError(const std::string& text, std::chrono::milliseconds timeout);
  void Signal(int signal) const;
  // Reads the rest of the output and waits for the process to end.
  QzutilResult Finish();

 private:
  // Reads what is there within `timeout`; false once both streams have ended.
  bool Pump(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  QzutilResult result_;
};

// Runs qzutil to its end.
QzutilResult RunQzutil(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});

}  // namespace testsupport

// One connection to a CUPS scheduler and the IPP requests made over it.
//
// The scheduler is the one named for the process (SetSchedulerOverride: qzutil --server or a
// printer named QUEUE@HOST), else the one CUPS_SERVER names ("host[:port]" or the path of a Unix
// socket), else the one of the client configuration (client.conf, the usual socket, localhost).
// libcups itself reads the name (cupsSetServer, cupsServer, ippPort), so a name means here what it
// means to lp and lpstat; connections use the client's encryption setting (cupsEncryption).
// Every call on the connection has a time limit: connecting, sending and receiving give up after
// CupsTimeoutSeconds() (QZ_CUPS_TIMEOUT, default 20 s), so a scheduler that stops answering
// fails the call instead of blocking it for good. Sending and receiving also give up within a
// quarter of a second once the calling thread's work is aborted (AbortCheck.h); once it is, a new
// connection waits a twentieth of a second at most, for connecting and for each answer. A request
// is sent whole before any answer is awaited, so what a scheduler that stalls has been sent (a
// cancel asked for on the way out of an abort) takes effect when it goes on, even after the
// caller has given up waiting. A request that asks for a password fails as not authorised;
// nothing ever prompts.
//
// Results map to the original platform's error numbers: no scheduler or no answer 1722, not
// authorised 5, no such printer 1801, no such job 87, a refused device 1796, anything else the
// scheduler refuses 87.
#pragma once

#include "platform/spooler/CupsLibrary.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// How long any one step of talking to the scheduler may take.
double CupsTimeoutSeconds();

// The scheduler's address as given to httpConnect2: host name or socket path, and port.
struct CupsServer {
  std::string host;
  int port = 0;
};
CupsServer SchedulerAddress();
// The scheduler as a person names it: "host:port", or the socket's path.
std::string SchedulerName();

// Names the scheduler for every later call of the process ("host[:port]" or a socket path);
// empty: the one CUPS_SERVER or the client configuration names.
void SetSchedulerOverride(const std::string& server);
std::string SchedulerOverride();

// An IPP message, released with the object.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { cups::ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// How one connection waits: the whole time limit, in slices after which the abort is looked at.
struct CupsWait {
  double limitSeconds = 0;
  double sliceSeconds = 0;
  std::chrono::steady_clock::time_point waitStart;
  std::chrono::steady_clock::time_point lastLook;
};

class CupsConnection {
 public:
  // A connection to the scheduler; Valid() is false (last error 1722) when none answers.
  CupsConnection();
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  bool Valid() const { return http_ != nullptr; }
  http_t* Http() const { return http_; }
  // True once a send or receive timed out or failed at the socket.
  bool Broken() const;

  // Sends the request (always released) to `resource` and returns the answer when the
  // scheduler accepted it; nullptr with the last error set otherwise.
  IppMessage Do(ipp_t* request, const char* resource);

 private:
  std::unique_ptr<CupsWait> wait_;  // the timeout callback's, at a fixed address
  http_t* http_ = nullptr;
};

// A request with the operation attributes every request carries and, for a non-empty queue name,
// printer-uri; the requesting user is the process's user.
ipp_t* NewRequest(ipp_op_t operation, const std::string& queue = std::string());
// A request about one job, named by its job-uri.
ipp_t* NewJobRequest(ipp_op_t operation, uint32_t jobId);
// ipp://localhost/printers/<queue> (the host part is ignored by the scheduler).
std::string PrinterUri(const std::string& queue);

// The error number for an IPP status the scheduler answered (the last error of libcups).
uint32_t ErrorFromIppStatus(ipp_status_t status);

// Whether a scheduler answers a request at all within a short time.
bool SchedulerAnswers();

}  // namespace platform

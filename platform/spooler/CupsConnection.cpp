#include "platform/spooler/CupsConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/AbortCheck.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"

namespace platform {

namespace {

constexpr double kDefaultTimeoutSeconds = 20.0;
constexpr double kProbeTimeoutSeconds = 2.0;

// Nothing prompts: a request that needs a password is refused as not authorised.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

constexpr double kAbortLookSeconds = 0.25;
// Once the work is aborted, what is still asked (cancelling its job) waits a short time only: a
// scheduler that answers does so well within it, and one that stalls still receives the whole
// request. The way out of an abort may ask several times (a printer list read when it came), and
// all of them together stay well within a second.
constexpr double kAfterAbortSeconds = 0.05;

// Called by libcups each time a slice of a wait has passed without an answer: goes on waiting
// until the whole time limit has passed or the calling thread's work is aborted. A wait that
// stalls calls it once per slice; a longer gap since the last call means a new wait.
int KeepWaiting(http_t*, void* data) {
  auto* wait = static_cast<CupsWait*>(data);
  const auto now = std::chrono::steady_clock::now();
  const auto slice = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(wait->sliceSeconds));
  if (now - wait->lastLook > 2 * slice) wait->waitStart = now - slice;
  wait->lastLook = now;
  if (AbortRequested()) return 0;
  return now - wait->waitStart < std::chrono::duration<double>(wait->limitSeconds) ? 1 : 0;
}

// The scheduler named for the process, and each name as libcups resolved it.
struct SchedulerNames {
  std::mutex mutex;
  std::string override;
  std::map<std::string, CupsServer> resolved;
};

SchedulerNames& Names() {
  static SchedulerNames names;
  return names;
}

http_t* Connect(CupsWait* wait) {
  const CupsServer server = SchedulerAddress();
  const double connectSeconds =
      AbortRequested() ? std::min(wait->limitSeconds, kAfterAbortSeconds) : wait->limitSeconds;
  http_t* http = cups::httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                                    cups::cupsEncryption(), 1,
                                    static_cast<int>(connectSeconds * 1000), nullptr);
  if (http != nullptr) cups::httpSetTimeout(http, wait->sliceSeconds, KeepWaiting, wait);
  return http;
}

// Posts the request (not released) and reads the answer, without first waiting for the
// scheduler's interim "continue": libcups waits for that up to a second, whatever the time limit
// and the abort say, and a request of ours is small enough to be sent whole at once. A request
// sent whole reaches a scheduler that stalls as soon as it goes on, even when nobody waits for
// the answer any more: a cancel still takes effect then.
ipp_t* Post(http_t* http, ipp_t* request, const char* resource) {
  cups::httpClearFields(http);
  cups::httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  cups::httpSetLength(http, cups::ippLength(request));
  if (cups::httpPost(http, resource) != 0) return nullptr;
  ipp_state_t state;
  while ((state = cups::ippWrite(http, request)) != IPP_STATE_DATA) {
    if (state == IPP_STATE_ERROR) return nullptr;
  }
  return cups::cupsGetResponse(http, resource);
}

// Answers that libcups meets by sending the request again, authenticated or encrypted.
bool AsksForAnotherTry(http_t* http) {
  const http_status_t status = cups::httpGetStatus(http);
  return status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_UPGRADE_REQUIRED;
}

CupsWait WaitOf(double limitSeconds) {
  CupsWait wait;
  wait.limitSeconds = limitSeconds;
  wait.sliceSeconds =
      std::min(limitSeconds, AbortRequested() ? kAfterAbortSeconds : kAbortLookSeconds);
  return wait;
}

}  // namespace

double CupsTimeoutSeconds() {
  const char* text = std::getenv("QZ_CUPS_TIMEOUT");
  const double seconds = text != nullptr ? std::strtod(text, nullptr) : 0.0;
  return seconds > 0.0 ? seconds : kDefaultTimeoutSeconds;
}

CupsServer SchedulerAddress() {
  const std::string named = SchedulerOverride();
  const char* variable = std::getenv("CUPS_SERVER");
  const std::string text = !named.empty() ? named : variable != nullptr ? variable : "";
  SchedulerNames& names = Names();
  std::lock_guard<std::mutex> lock(names.mutex);
  if (const auto known = names.resolved.find(text); known != names.resolved.end()) {
    return known->second;
  }
  // libcups keeps its server per thread: set it afresh, so no earlier port stays behind.
  cups::cupsSetServer(nullptr);
  if (!text.empty()) cups::cupsSetServer(text.c_str());
  CupsServer address;
  const char* host = cups::cupsServer();
  address.host = host != nullptr && *host != '\0' ? host : "localhost";
  // An IPv6 address stands in brackets in the name, not in the address connected to.
  if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  }
  address.port = cups::ippPort();
  names.resolved.emplace(text, address);
  return address;
}

std::string SchedulerName() {
  const CupsServer server = SchedulerAddress();
  if (!server.host.empty() && server.host[0] == '/') return server.host;
  const bool ipv6 = server.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + server.host + "]" : server.host) + ':' + std::to_string(server.port);
}

void SetSchedulerOverride(const std::string& server) {
  SchedulerNames& names = Names();
  std::lock_guard<std::mutex> lock(names.mutex);
  names.override = server;
}

std::string SchedulerOverride() {
  SchedulerNames& names = Names();
  std::lock_guard<std::mutex> lock(names.mutex);
  return names.override;
}

CupsConnection::CupsConnection() : wait_(std::make_unique<CupsWait>(WaitOf(CupsTimeoutSeconds()))) {
  http_ = Connect(wait_.get());
  if (http_ == nullptr) Fail(kRpcServerUnavailable);
}

CupsConnection::~CupsConnection() {
  if (http_ != nullptr) cups::httpClose(http_);
}

bool CupsConnection::Broken() const { return http_ == nullptr || cups::httpError(http_) != 0; }

IppMessage CupsConnection::Do(ipp_t* request, const char* resource) {
  if (http_ == nullptr) {
    cups::ippDelete(request);
    return Fail(kRpcServerUnavailable), nullptr;
  }
  cups::cupsSetPasswordCB2(NoPassword, nullptr);  // the callback is kept per thread
  IppMessage response(Post(http_, request, resource));
  if (response == nullptr && AsksForAnotherTry(http_)) {
    response.reset(cups::cupsDoRequest(http_, request, resource));  // releases the request
  } else {
    cups::ippDelete(request);
  }
  const ipp_status_t status = cups::cupsLastError();
  if (response == nullptr) {
    const uint32_t error = ErrorFromIppStatus(status);
    return Fail(error == kErrorAccessDenied ? error : kRpcServerUnavailable), nullptr;
  }
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return Fail(ErrorFromIppStatus(status)), nullptr;
  return response;
}

ipp_t* NewRequest(ipp_op_t operation, const std::string& queue) {
  ipp_t* request = cups::ippNewRequest(operation);
  if (!queue.empty()) {
    cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       PrinterUri(queue).c_str());
  }
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups::cupsUser());
  return request;
}

ipp_t* NewJobRequest(ipp_op_t operation, uint32_t jobId) {
  char uri[HTTP_MAX_URI];
  cups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         cups::ippPort(), "/jobs/%u", jobId);
  ipp_t* request = NewRequest(operation);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  return request;
}

std::string PrinterUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  cups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         cups::ippPort(), "/printers/%s", queue.c_str());
  return uri;
}

uint32_t ErrorFromIppStatus(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_PKI:
    case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
      return kErrorAccessDenied;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return kErrorInvalidPrinterName;
    case IPP_STATUS_ERROR_INTERNAL:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TIMEOUT:
      return kRpcServerUnavailable;
    default:
      return kErrorInvalidParameter;
  }
}

bool SchedulerAnswers() {
  CupsWait wait = WaitOf(kProbeTimeoutSeconds);
  http_t* http = Connect(&wait);
  if (http == nullptr) return false;
  cups::cupsSetPasswordCB2(NoPassword, nullptr);
  IppMessage response(cups::cupsDoRequest(http, NewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  cups::httpClose(http);
  return response != nullptr;
}

}  // namespace platform

#include "platform/spooler/CupsConnection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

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

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

http_t* Connect(CupsWait* wait) {
  const CupsServer server = SchedulerAddress();
  const double connectSeconds =
      AbortRequested() ? std::min(wait->limitSeconds, kAfterAbortSeconds) : wait->limitSeconds;
  http_t* http = httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              static_cast<int>(connectSeconds * 1000), nullptr);
  if (http != nullptr) httpSetTimeout(http, wait->sliceSeconds, KeepWaiting, wait);
  return http;
}

// Posts the request (not released) and reads the answer, without first waiting for the
// scheduler's interim "continue": libcups waits for that up to a second, whatever the time limit
// and the abort say, and a request of ours is small enough to be sent whole at once. A request
// sent whole reaches a scheduler that stalls as soon as it goes on, even when nobody waits for
// the answer any more: a cancel still takes effect then.
ipp_t* Post(http_t* http, ipp_t* request, const char* resource) {
  httpClearFields(http);
  httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  httpSetLength(http, ippLength(request));
  if (httpPost(http, resource) != 0) return nullptr;
  ipp_state_t state;
  while ((state = ippWrite(http, request)) != IPP_STATE_DATA) {
    if (state == IPP_STATE_ERROR) return nullptr;
  }
  return cupsGetResponse(http, resource);
}

// Answers that libcups meets by sending the request again, authenticated or encrypted.
bool AsksForAnotherTry(http_t* http) {
  const http_status_t status = httpGetStatus(http);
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
  const char* named = std::getenv("CUPS_SERVER");
  std::string server = named != nullptr && *named != '\0' ? named : cupsServer();
  CupsServer address;
  address.port = ippPort();
  if (!server.empty() && server[0] == '/') {
    address.host = server;  // a Unix socket; the port is not used
    return address;
  }
  // "host[:port][/version=...]"; an IPv6 address stands in brackets.
  server = server.substr(0, server.find('/'));
  const size_t colon = server.rfind(':');
  const size_t bracket = server.rfind(']');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket) &&
      IsDigits(server.substr(colon + 1))) {
    address.port = std::atoi(server.c_str() + colon + 1);
    server.resize(colon);
  }
  if (server.size() > 2 && server.front() == '[' && server.back() == ']') {
    server = server.substr(1, server.size() - 2);
  }
  address.host = server.empty() ? "localhost" : server;
  return address;
}

CupsConnection::CupsConnection() : wait_(std::make_unique<CupsWait>(WaitOf(CupsTimeoutSeconds()))) {
  http_ = Connect(wait_.get());
  if (http_ == nullptr) Fail(kRpcServerUnavailable);
}

CupsConnection::~CupsConnection() {
  if (http_ != nullptr) httpClose(http_);
}

bool CupsConnection::Broken() const { return http_ == nullptr || httpError(http_) != 0; }

IppMessage CupsConnection::Do(ipp_t* request, const char* resource) {
  if (http_ == nullptr) {
    ippDelete(request);
    return Fail(kRpcServerUnavailable), nullptr;
  }
  cupsSetPasswordCB2(NoPassword, nullptr);  // the callback is kept per thread
  IppMessage response(Post(http_, request, resource));
  if (response == nullptr && AsksForAnotherTry(http_)) {
    response.reset(cupsDoRequest(http_, request, resource));  // releases the request
  } else {
    ippDelete(request);
  }
  const ipp_status_t status = cupsLastError();
  if (response == nullptr) {
    const uint32_t error = ErrorFromIppStatus(status);
    return Fail(error == kErrorAccessDenied ? error : kRpcServerUnavailable), nullptr;
  }
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return Fail(ErrorFromIppStatus(status)), nullptr;
  return response;
}

ipp_t* NewRequest(ipp_op_t operation, const std::string& queue) {
  ipp_t* request = ippNewRequest(operation);
  if (!queue.empty()) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

ipp_t* NewJobRequest(ipp_op_t operation, uint32_t jobId) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%u", jobId);
  ipp_t* request = NewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  return request;
}

std::string PrinterUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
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
  cupsSetPasswordCB2(NoPassword, nullptr);
  IppMessage response(cupsDoRequest(http, NewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  httpClose(http);
  return response != nullptr;
}

}  // namespace platform

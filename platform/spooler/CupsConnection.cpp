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
// scheduler that answers does so well within it.
constexpr double kAfterAbortSeconds = 0.1;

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
  http_t* http = cups::httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                    static_cast<int>(wait->limitSeconds * 1000), nullptr);
  if (http != nullptr) cups::httpSetTimeout(http, wait->sliceSeconds, KeepWaiting, wait);
  return http;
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
  std::string server = named != nullptr && *named != '\0' ? named : cups::cupsServer();
  CupsServer address;
  address.port = cups::ippPort();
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
  if (http_ != nullptr) cups::httpClose(http_);
}

bool CupsConnection::Broken() const { return http_ == nullptr || cups::httpError(http_) != 0; }

IppMessage CupsConnection::Do(ipp_t* request, const char* resource) {
  if (http_ == nullptr) {
    cups::ippDelete(request);
    return Fail(kRpcServerUnavailable), nullptr;
  }
  cups::cupsSetPasswordCB2(NoPassword, nullptr);  // the callback is kept per thread
  IppMessage response(cups::cupsDoRequest(http_, request, resource));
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

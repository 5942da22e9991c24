/*
 * Turns one job's IPP attributes into the JobInfo2 record. Each attribute is found by name, texts
 * are converted from UTF-8 to CP932, job-state is mapped through JobStatusFromState, and BytesLeft
 * derives the size still to print. kJobRecordAttributes lists the attributes the record reads, for
 * a request to ask for. JobQueueName takes the queue name from the last path segment of
 * job-printer-uri.
 */
#include "platform/spooler/CupsJobRecord.h"

#include <ctime>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/spooler/CupsLibrary.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

// Each attribute read below is in this list; one left out of a request's answer leaves its field
// zero or empty.
const char* const kJobRecordAttributes[] = {"job-id",
                                            "job-state",
                                            "job-state-reasons",
                                            "job-k-octets",
                                            "job-k-octets-processed",
                                            "job-impressions",
                                            "job-impressions-completed",
                                            "job-name",
                                            "job-originating-user-name",
                                            "job-printer-uri",
                                            "time-at-creation",
                                            "job-priority"};
const int kJobRecordAttributeCount = static_cast<int>(std::size(kJobRecordAttributes));

namespace {

// IPP_TAG_ZERO matches the attribute whatever its value tag; a missing attribute reads as 0.
int Integer(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = cups::ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attribute != nullptr ? cups::ippGetInteger(attribute, 0) : 0;
}

// A missing attribute or value gives an empty string, never null.
std::string Text(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = cups::ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char* text = attribute != nullptr ? cups::ippGetString(attribute, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

bool HasReason(ipp_attribute_t* reasons, const char* reason) {
  return reasons != nullptr && cups::ippContainsString(reasons, reason) != 0;
}

// Example: knownBytes -1, job-k-octets 3, processed 1 gives 3072 - 1024 = 2048 left. An exact 2500
// bytes with 3 processed gives 0, raised to 1 unless the job has ended. The result is clamped to
// the 32-bit field.
uint32_t BytesLeft(ipp_t* attributes, ipp_jstate_t state, int64_t knownBytes) {
  if (state == IPP_JSTATE_COMPLETED) return 0;
  const int64_t bytes =
      knownBytes >= 0 ? knownBytes : int64_t{1024} * Integer(attributes, "job-k-octets");
  const int64_t processed = int64_t{1024} * Integer(attributes, "job-k-octets-processed");
  int64_t left = bytes > processed ? bytes - processed : 0;
  // A job whose size is unknown or 0 stays at 0 even while unfinished.
  if (left == 0 && bytes > 0 && !IsJobEnded(state)) left = 1;
  return static_cast<uint32_t>(std::min<int64_t>(left, UINT32_MAX));
}

}  // namespace

// Relies on IPP's enum order: canceled, aborted and completed are the last three job states.
bool IsJobEnded(ipp_jstate_t state) { return state >= IPP_JSTATE_CANCELED; }

uint32_t JobStatusFromState(ipp_jstate_t state, ipp_attribute_t* reasons) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return 0;
    case IPP_JSTATE_HELD:
      return HasReason(reasons, "job-incoming") ? kJobStatusSpooling : kJobStatusPaused;
    case IPP_JSTATE_PROCESSING:
      return kJobStatusPrinting;
    case IPP_JSTATE_STOPPED:
      return kJobStatusError;
    case IPP_JSTATE_CANCELED:
      return kJobStatusDeleting;
    case IPP_JSTATE_ABORTED:
      return kJobStatusError | kJobStatusDeleting;
    case IPP_JSTATE_COMPLETED:
      return kJobStatusPrinted;
  }
  // Any value outside the seven states, including the 0 of a missing job-state, reads as an error.
  return kJobStatusError;
}

JobInfo2 JobRecordFromAttributes(ipp_t* attributes, int64_t knownBytes) {
  const auto state = static_cast<ipp_jstate_t>(Integer(attributes, "job-state"));
  JobInfo2 info;
  info.jobId = static_cast<uint32_t>(Integer(attributes, "job-id"));
  info.userName = Utf8ToCp932(Text(attributes, "job-originating-user-name"));
  info.document = Utf8ToCp932(Text(attributes, "job-name"));
  info.dataType = kDataTypeRaw;
  info.printProcessor = kPrintProcessorWinPrint;
  info.status =
      JobStatusFromState(state, cups::ippFindAttribute(attributes, "job-state-reasons", IPP_TAG_KEYWORD));
  for (const std::string& reason : JobStateReasons(attributes)) {
    info.statusText += (info.statusText.empty() ? "" : ", ") + reason;
  }
  info.priority = static_cast<uint32_t>(Integer(attributes, "job-priority"));
  // Every record gets position 1; no queue order is derived here.
  info.position = 1;
  info.totalPages = static_cast<uint32_t>(Integer(attributes, "job-impressions"));
  info.pagesPrinted = static_cast<uint32_t>(Integer(attributes, "job-impressions-completed"));
  info.size = BytesLeft(attributes, state, knownBytes);
  // time is milliseconds since creation: a job created 100 s ago gives 100000, and a clock behind
  // creation gives 0. Without time-at-creation both fields keep their defaults.
  const time_t created = Integer(attributes, "time-at-creation");
  if (created > 0) {
    info.submitted = UtcSystemTime(created);
    const time_t now = ::time(nullptr);
    info.time = now > created ? static_cast<uint32_t>((now - created) * 1000) : 0;
  }
  return info;
}

// Values are kept in their order; null strings and "none" are skipped.
std::vector<std::string> JobStateReasons(ipp_t* attributes) {
  std::vector<std::string> reasons;
  ipp_attribute_t* attribute = cups::ippFindAttribute(attributes, "job-state-reasons", IPP_TAG_ZERO);
  for (int i = 0; attribute != nullptr && i < cups::ippGetCount(attribute); ++i) {
    const char* reason = cups::ippGetString(attribute, i, nullptr);
    if (reason != nullptr && std::string_view(reason) != "none") reasons.push_back(reason);
  }
  return reasons;
}

std::string JobQueueName(ipp_t* attributes) {
  const std::string uri = Text(attributes, "job-printer-uri");
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (cups::httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user,
                            sizeof user, host, sizeof host, &port, resource,
                            sizeof resource) < HTTP_URI_STATUS_OK) {
    return std::string();
  }
  const std::string path = resource;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

}  // namespace platform

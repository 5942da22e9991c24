// A CUPS job's attributes as the level-2 job record the programs read.
//
// Status word from job-state (and job-state-reasons):
//   pending 0; held kJobStatusPaused, or kJobStatusSpooling while its document is still arriving
//   ("job-incoming"); processing kJobStatusPrinting; stopped kJobStatusError; canceled
//   kJobStatusDeleting; aborted kJobStatusError | kJobStatusDeleting; completed kJobStatusPrinted.
// Chosen here: an aborted job carries kJobStatusDeleting besides the error bit, so that a job
// that ended without being printed is told apart from one that is held up (stopped) and will
// still print. CUPS keeps ended jobs in its history, so such a record stays readable.
//
// Size: the bytes of the job not yet printed. CUPS counts in k-octets (job-k-octets, rounded up
// to whole 1024 bytes, and job-k-octets-processed), so the size is the job's bytes less 1024 per
// processed k-octet; the job's bytes are the exact count when this process wrote the job, else
// 1024 per k-octet. A job that has not completed counts at least one byte left, so a reader that
// waits until no byte is left never takes an unfinished job for a printed one; a completed job
// has none left. Pages printed are job-impressions-completed, total pages job-impressions.
// The status text is the job-state-reasons, separated by ", " ("none" left out).
#pragma once

#include <cups/cups.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace platform {

// The attributes GetJob asks for.
extern const char* const kJobRecordAttributes[];
extern const int kJobRecordAttributeCount;

uint32_t JobStatusFromState(ipp_jstate_t state, ipp_attribute_t* reasons);

// True for canceled, aborted and completed.
bool IsJobEnded(ipp_jstate_t state);

// The record of the job in `attributes`; `knownBytes` is the exact size when known, else -1.
JobInfo2 JobRecordFromAttributes(ipp_t* attributes, int64_t knownBytes);

// The job's job-state-reasons, "none" left out.
std::vector<std::string> JobStateReasons(ipp_t* attributes);

// The queue name at the end of job-printer-uri ("ipp://host/printers/<queue>").
std::string JobQueueName(ipp_t* attributes);

}  // namespace platform

/*
 * Implements the scripted spooler double. Every open hands out handle 7, every document gets job
 * id 42, and the other methods ignore the handle they are given. The script fields decide which
 * calls fail. Each call the double does not script reports kErrorCallNotImplemented. WritePrinter
 * counts writes before it runs beforeWrite or checks failWriteNumber, and GetJob takes jobRecords
 * from the front, one per successful query.
 */
#include "tests/support/FakeSpooler.h"

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"

namespace testsupport {

namespace {
constexpr platform::PrinterHandle kHandle = 7;
// StartDocPrinter always returns this id and GetJob answers only for it, so a query about any
// other job fails with kErrorInvalidParameter.
constexpr uint32_t kJobId = 42;

// Used by every operation the double does not script; it reports kErrorCallNotImplemented through
// platform::Fail and passes on its result.
bool Unsupported() { return platform::Fail(platform::kErrorCallNotImplemented); }
}  // namespace

bool FakeSpooler::EnumPrinters(uint32_t, uint32_t, uint32_t*,
                               std::vector<platform::PrinterInfo5>*) {
  return Unsupported();
}
bool FakeSpooler::EnumPrinters(uint32_t, uint32_t, uint32_t*,
                               std::vector<platform::PrinterInfo2>*) {
  return Unsupported();
}

bool FakeSpooler::OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                              const platform::PrinterDefaults*) {
  calls.push_back("open " + name);
  // The attempt is recorded before the failure, so a test sees "open NAME" even with openFails
  // set; *handle is then left untouched.
  if (openFails) return platform::Fail(platform::kErrorInvalidPrinterName);
  *handle = kHandle;
  return true;
}

bool FakeSpooler::ClosePrinter(platform::PrinterHandle) {
  calls.push_back("close");
  return true;
}

bool FakeSpooler::GetPrinter(platform::PrinterHandle, uint32_t, uint32_t*,
                             platform::PrinterInfo2*) {
  return Unsupported();
}
bool FakeSpooler::GetPrinter(platform::PrinterHandle, uint32_t, uint32_t*,
                             platform::PrinterInfo5*) {
  return Unsupported();
}
bool FakeSpooler::SetPrinter(platform::PrinterHandle, const platform::PrinterInfo2&, uint32_t) {
  return Unsupported();
}
bool FakeSpooler::DeletePrinter(platform::PrinterHandle) { return Unsupported(); }
platform::PrinterHandle FakeSpooler::AddPrinter(const platform::PrinterInfo2&) {
  // This signature has no bool, so after reporting the error the double returns 0 as the handle.
  Unsupported();
  return 0;
}
bool FakeSpooler::AddPrinterDriver(uint32_t, const platform::DriverInfo3&) { return Unsupported(); }
bool FakeSpooler::AddMonitor(const platform::MonitorInfo2&) { return Unsupported(); }
bool FakeSpooler::GetPrinterDriverDirectory(const std::string&, uint32_t, uint32_t*, std::string*) {
  return Unsupported();
}
int32_t FakeSpooler::DocumentProperties(platform::PrinterHandle, const std::string&,
                                        std::vector<uint8_t>*, const std::vector<uint8_t>*,
                                        uint32_t) {
  // Same for DocumentProperties, which reports the error and returns -1.
  Unsupported();
  return -1;
}

uint32_t FakeSpooler::StartDocPrinter(platform::PrinterHandle, const platform::DocInfo1& info) {
  calls.push_back("start " + info.docName + " " + info.dataType);
  return kJobId;
}

bool FakeSpooler::WritePrinter(platform::PrinterHandle, const void* data, uint32_t count,
                               uint32_t* written) {
  // Counted first, so the hook and the failure check see the same 1-based number: with
  // failWriteNumber 3, beforeWrite(3) runs and then the third call fails.
  ++writes;
  if (beforeWrite) beforeWrite(writes);
  // The size is recorded even for a failing write; only successful writes add to `written`.
  calls.push_back("write " + std::to_string(count));
  writeSizes.push_back(count);
  if (writes == failWriteNumber) {
    *written = 0;
    return platform::Fail(platform::kErrorWriteFault);
  }
  // `this->` is needed because the parameter `written` hides the member.
  this->written.append(static_cast<const char*>(data), count);
  *written = count;
  return true;
}

bool FakeSpooler::EndDocPrinter(platform::PrinterHandle) {
  calls.push_back("end");
  // Without endDocFails the || short-circuits to true; with it the result is Fail's with
  // kErrorDiskFull. Either way "end" is recorded.
  return !endDocFails || platform::Fail(platform::kErrorDiskFull);
}

bool FakeSpooler::AbortPrinter(platform::PrinterHandle) {
  calls.push_back("abort");
  return true;
}

bool FakeSpooler::GetJob(platform::PrinterHandle, uint32_t jobId, uint32_t bufferSize,
                         uint32_t* needed, platform::JobInfo2* info) {
  // The buffer size is part of the line, so a test can tell a sizing query from the real one.
  calls.push_back("getjob " + std::to_string(bufferSize));
  if (jobId != kJobId) return platform::Fail(platform::kErrorInvalidParameter);
  if (jobRecords.empty()) return platform::Fail(jobQueryError);
  *needed = 160;
  if (bufferSize < *needed) return platform::Fail(platform::kErrorInsufficientBuffer);
  *info = jobRecords.front();
  // A record is consumed only by a successful query.
  jobRecords.pop_front();
  return true;
}

bool FakeSpooler::SetJob(platform::PrinterHandle, uint32_t, uint32_t command) {
  calls.push_back("setjob " + std::to_string(command));
  return true;
}

bool FakeSpooler::GetDefaultPrinter(std::string*) { return Unsupported(); }
bool FakeSpooler::SetDefaultPrinter(const std::string&) { return Unsupported(); }

}  // namespace testsupport

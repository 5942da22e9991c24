// The CUPS spooler: the queues of a CUPS scheduler, reached over IPP with libcups.
//
// Printers are the scheduler's queues (CupsQueues.h tells names, ports and the recorded facts);
// raw jobs go to them as CUPS jobs (CupsJob.h) and their records come from the job's state
// (CupsJobRecord.h), for as long as the scheduler keeps the job, so a job is followed after
// EndDocPrinter until it is printed, cancelled or aborted. Drivers, monitors, the printer-driver
// folder and device modes stay in the embedded store, which `store` serves. The default printer
// is the scheduler's default destination; setting it also writes WIN.INI's "device" entry.
// Every change of a queue or of the default is broadcast (SettingsChange.h), and so, once the
// process has listed the printers, is every change the scheduler reports (CupsPrinterWatch.h).
//
// Chosen here:
// - the facts of all queues are read in one request and kept for up to kFactsLifetime, so a
//   printer list of many queues (open, read, close each) costs one request, not three per queue;
// - AddPrinter and SetPrinter with kPrinterAttributeDefault make the queue the scheduler's
//   default, since an installer marks its queue so and then writes only WIN.INI, which CUPS
//   does not read;
// - the "Spooler" service state of the root is honoured as by the embedded spooler (1722 while
//   stopped), so an installer that stops the service around its file copy sees the same spooler.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/spooler/CupsJob.h"
#include "platform/spooler/CupsQueues.h"
#include "platform/spooler/Spooler.h"

namespace platform {

class CupsPrinterWatch;

class CupsSpooler : public Spooler {
 public:
  static constexpr std::chrono::milliseconds kFactsLifetime{1000};

  explicit CupsSpooler(Spooler& store);
  ~CupsSpooler() override;

  // Whether the handle is one of this spooler's.
  bool Owns(PrinterHandle handle);

  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo5>* printers) override;
  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo2>* printers) override;
  bool OpenPrinter(const std::string& name, PrinterHandle* handle,
                   const PrinterDefaults* defaults) override;
  bool ClosePrinter(PrinterHandle handle) override;
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo2* info) override;
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo5* info) override;
  bool SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command) override;
  bool DeletePrinter(PrinterHandle handle) override;

  PrinterHandle AddPrinter(const PrinterInfo2& info) override;
  bool AddPrinterDriver(uint32_t level, const DriverInfo3& info) override;
  bool AddMonitor(const MonitorInfo2& info) override;
  bool GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                 uint32_t* needed, std::string* directory) override;
  int32_t DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                             std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                             uint32_t mode) override;

  uint32_t StartDocPrinter(PrinterHandle handle, const DocInfo1& info) override;
  bool WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                    uint32_t* written) override;
  bool EndDocPrinter(PrinterHandle handle) override;
  bool AbortPrinter(PrinterHandle handle) override;
  bool GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize, uint32_t* needed,
              JobInfo2* info) override;
  bool SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) override;

  bool GetQueueState(const std::string& printerName, QueueState* state, bool fresh) override;

  bool GetDefaultPrinter(std::string* name) override;
  bool SetDefaultPrinter(const std::string& name) override;

 private:
  // The facts of all queues as read at one moment. A printer name of the programs finds its queue
  // by the shown name or by the CUPS name it stands for, without regard to case.
  struct Facts {
    std::vector<CupsQueue> queues;
    std::unordered_map<std::string, size_t> byName;   // folded shown names
    std::unordered_map<std::string, size_t> byQueue;  // folded CUPS queue names
    // The queue a printer name of the programs names: the one showing it, else the one whose
    // CUPS name it makes (CupsQueueName) when it converts exactly.
    const CupsQueue* Find(const std::string& name) const;
    // The queue of that CUPS name.
    const CupsQueue* FindQueue(const std::string& queue) const;
  };
  using FactsPtr = std::shared_ptr<const Facts>;

  struct Handle {
    std::string queue;  // the CUPS queue name
    uint32_t access = 0;
    std::string dataType;  // from the defaults; empty: the printer's
    std::shared_ptr<CupsJob> job;
  };

  std::shared_ptr<Handle> Find(PrinterHandle handle);
  // The new handle's number; 0 with the last error 8 when every number is in use.
  PrinterHandle Register(std::shared_ptr<Handle> handle);
  // The queues as last read, read again when older than kFactsLifetime or when `fresh`; nullptr
  // with the last error set when the scheduler does not answer.
  FactsPtr Queues(bool fresh = false);
  void ForgetFacts();
  // The facts of the handle's queue; false with 1801 when it has gone.
  bool ReadQueue(const Handle& handle, CupsQueue* queue);
  uint32_t JobsOf(const std::string& queue);
  // Whether the job was started here, on `queue`: its queue is known without asking.
  bool StartedHere(uint32_t jobId, const std::string& queue);
  // Ends the handle's job: `finish` sends the rest, otherwise the job is cancelled.
  bool EndJob(PrinterHandle handle, bool finish);
  // Sends the queue's device, texts and state to the scheduler (CUPS-Add-Modify-Printer).
  bool WriteQueue(const std::string& queue, const PrinterInfo2& info, bool newQueue);
  bool MakeDefault(const std::string& queue);
  void StartWatch();

  Spooler& store_;
  HandleTable<PrinterHandle, Handle> handles_{0x40001000};
  std::mutex mutex_;
  // Jobs started here, by id: the running ones, and the queue and bytes of each ended one.
  struct EndedJob {
    std::string queue;
    uint64_t bytes = 0;
  };
  std::map<uint32_t, std::weak_ptr<CupsJob>> running_;
  std::map<uint32_t, EndedJob> ended_;
  // By folded queue name: the job-state-reasons of the last job of this process that was seen
  // ending without being printed.
  std::map<std::string, std::vector<std::string>> endedReasons_;
  FactsPtr facts_;
  std::string factsSource_;  // the scheduler and root they were read from
  std::chrono::steady_clock::time_point factsRead_;
  std::unique_ptr<CupsPrinterWatch> watch_;
};

}  // namespace platform

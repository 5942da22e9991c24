// The CUPS spooler against a private scheduler: queues made outside and through the spooler,
// raw jobs and their records, jobs cancelled from outside, a scheduler that stops mid-job.
#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsJob.h"
#include "platform/spooler/CupsJobRecord.h"
#include "platform/spooler/CupsLibrary.h"
#include "platform/spooler/CupsQueues.h"
#include "platform/spooler/CupsSpooler.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestPrinters.h"

namespace spoolertest {
namespace {

using namespace platform;

// Byte i is i*7 mod 251. For example, byte 36 is 252 mod 251 = 1, so the bytes repeat every 251,
// and a lost or reordered block shows up in the comparison.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

// Runs the spooler tests with the CUPS backend, backed by a private scheduler and a sink that
// receives the bytes of printed jobs.
class CupsSpoolerTest : public SpoolerTest {
 protected:
  PrinterInfo2 Level2(const std::string& name) {
    const PrinterHandle handle = Open(name);
    PrinterInfo2 info;
    uint32_t needed = 0;
    // The first call passes a size of 0 only to learn the needed size. It may fail with an
    // insufficient buffer, and the second call uses that size.
    EXPECT_TRUE(spooler().GetPrinter(handle, 0, &needed, &info) ||
                GetLastError() == kErrorInsufficientBuffer);
    // The handle is closed here, so each call stands alone and leaves no open handle.
    EXPECT_TRUE(spooler().GetPrinter(handle, needed, &needed, &info)) << GetLastError();
    spooler().ClosePrinter(handle);
    return info;
  }
  bool Write(PrinterHandle handle, const std::string& bytes) {
    uint32_t written = 0;
    // The count actually written is ignored; only success is reported.
    return spooler().WritePrinter(handle, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                  &written);
  }
  JobInfo2 Job(PrinterHandle handle, uint32_t id) {
    JobInfo2 info;
    uint32_t needed = 0;
    // 4096 is taken as large enough for a job record.
    EXPECT_TRUE(spooler().GetJob(handle, id, 4096, &needed, &info)) << GetLastError();
    return info;
  }
  // Polls the job as the download worker does until it has ended.
  JobInfo2 JobAtEnd(PrinterHandle handle, uint32_t id) {
    JobInfo2 info;
    // At most 100 polls of 100 ms, about ten seconds. If the job never ends, the last record is
    // returned and the callers' status checks fail.
    for (int tries = 0; tries < 100; ++tries) {
      info = Job(handle, id);
      if ((info.status & (kJobStatusPrinted | kJobStatusDeleting)) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return info;
  }

  // Built before each test body runs, so every test starts with its own scheduler.
  testsupport::CupsSpoolerInUse cups_;
};

TEST_F(CupsSpoolerTest, QueuesMadeOutsideAreListedWithTheirFacts) {
  testsupport::PrivateCups& scheduler = cups_.Scheduler();
  // The third argument carries lpadmin options that set the location (-L) and description (-D) the
  // spooler reports.
  scheduler.AddQueue("Parallel", "parallel:/dev/lp1", "-L 'Room 3' -D 'Second floor'");
  scheduler.AddQueue("Network", cups_.Sink().Uri(), "-L '本館' -D 'Line one'");
  // Makes Network the scheduler's default, which GetDefaultPrinter and the default flag must then
  // reflect.
  ASSERT_EQ(scheduler.Command("lpadmin -d Network"), 0);

  const std::vector<PrinterInfo2> printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 2u);
  const PrinterInfo2 parallel = Level2("Parallel");
  // parallel:/dev/lp1 maps to LPT2:, since the device number is one less than the LPT number.
  EXPECT_EQ(parallel.portName, "LPT2:");
  EXPECT_EQ(parallel.location, "Room 3");
  EXPECT_EQ(parallel.comment, "Second floor");
  // A queue made outside with no recorded driver reports this driver name.
  EXPECT_EQ(parallel.driverName, "Local Raw Printer");
  EXPECT_EQ(parallel.attributes & kPrinterAttributeDefault, 0u);

  const PrinterInfo2 network = Level2("network");  // names match without regard to case
  EXPECT_EQ(network.printerName, "Network");
  // A device URI that is not a parallel device is shown as the port name unchanged.
  EXPECT_EQ(network.portName, cups_.Sink().Uri());
  // The UTF-8 location reaches callers in CP932.
  EXPECT_EQ(network.location, Utf8ToCp932("本館"));
  EXPECT_NE(network.attributes & kPrinterAttributeDefault, 0u);
  std::string name;
  ASSERT_TRUE(spooler().GetDefaultPrinter(&name));
  EXPECT_EQ(name, "Network");

  std::vector<PrinterInfo5> defaults;
  uint32_t needed = 0;
  // With kPrinterEnumDefault only the default printer is listed.
  ASSERT_TRUE(spooler().EnumPrinters(kPrinterEnumDefault, 4096, &needed, &defaults));
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(defaults[0].printerName, "Network");
}

TEST_F(CupsSpoolerTest, QueueInstalledHereShowsItsNameDriverAndPort) {
  // Maps LPT1: to the sink's URI, so the queue made below prints into the sink.
  cups_.RoutePortToSink("LPT1:");
  const std::string name = Utf8ToCp932("ORVELLA Color Lumetra QZ テスト");
  InstallPrinter(name, "LPT1:");
  // On the scheduler the spaces became underscores and the Japanese stays in UTF-8, while the
  // spooler shows the CP932 name.
  EXPECT_EQ(cups_.Scheduler().Command("lpstat -v 'ORVELLA_Color_Lumetra_QZ_テスト'"), 0);
  const PrinterInfo2 info = Level2(name);
  EXPECT_EQ(info.printerName, name);
  EXPECT_EQ(info.driverName, kDriver);
  EXPECT_EQ(info.portName, cups_.Sink().Uri());
  // A printer installed here keeps the zeroed device mode it was given.
  EXPECT_EQ(info.devMode, std::vector<uint8_t>(kDevModeSize, 0));
  // Marked as the default printer when added: the scheduler's default now.
  std::string shown;
  ASSERT_TRUE(spooler().GetDefaultPrinter(&shown));
  EXPECT_EQ(shown, name);

  // The same name made again from outside is another queue: its own facts, not the recorded.
  ASSERT_EQ(cups_.Scheduler().Command("lpadmin -x ORVELLA_Color_Lumetra_QZ_テスト"), 0);
  // The recreated queue has a parallel device and no recorded driver, so the facts below come from
  // the scheduler, not from the earlier install.
  cups_.Scheduler().AddQueue("ORVELLA_Color_Lumetra_QZ_テスト", "parallel:/dev/lp0");
  std::this_thread::sleep_for(CupsSpooler::kFactsLifetime);  // facts read before are forgotten
  const PrinterInfo2 other = Level2(Utf8ToCp932("ORVELLA_Color_Lumetra_QZ_テスト"));
  // The name converts back to CP932 as given, underscores included.
  EXPECT_EQ(other.printerName, "ORVELLA_Color_Lumetra_QZ_" + Utf8ToCp932("テスト"));
  EXPECT_EQ(other.driverName, "Local Raw Printer");
  // parallel:/dev/lp0 maps to LPT1:.
  EXPECT_EQ(other.portName, "LPT1:");
}

TEST_F(CupsSpoolerTest, RawJobReachesThePrinterWholeAndEndsPrinted) {
  cups_.RoutePortToSink("LPT1:");
  InstallPrinter("Office", "LPT1:");
  const PrinterHandle handle = Open("Office");
  // The document name is given in CP932 and comes back unchanged in the job record. A returned id
  // of 0 means the start failed.
  const uint32_t id = spooler().StartDocPrinter(handle, DocInfo1{Utf8ToCp932("ﾌｧｰﾑ"), "", "RAW"});
  ASSERT_NE(id, 0u) << GetLastError();
  std::string expected;
  // Blocks of 0 bytes and sizes not a multiple of 512 are included. The sink must receive all
  // 271537 bytes in order.
  for (const size_t size : {512, 512, 0, 70000, 1, 200000, 512, 0}) {
    const std::string block = Pattern(size);
    ASSERT_TRUE(Write(handle, block)) << GetLastError();
    expected += block;
  }
  ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
  const JobInfo2 job = JobAtEnd(handle, id);
  EXPECT_EQ(job.status, kJobStatusPrinted);
  // A printed job has no bytes left, so its size is 0.
  EXPECT_EQ(job.size, 0u);
  EXPECT_EQ(job.document, Utf8ToCp932("ﾌｧｰﾑ"));
  EXPECT_EQ(job.printerName, "Office");
  const std::vector<std::string> jobs = cups_.Sink().WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], expected);
  spooler().ClosePrinter(handle);
}

TEST_F(CupsSpoolerTest, RecordsOfAJobThatWaitsIsHeldAndIsCancelled) {
  cups_.RoutePortToSink("LPT1:");
  InstallPrinter("Office", "LPT1:");
  // With the queue disabled, the job stays pending, so its states can be read and changed.
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable Office"), 0);  // jobs wait in the queue
  const PrinterHandle handle = Open("Office");
  const uint32_t id = spooler().StartDocPrinter(handle, DocInfo1{"Waiting", "", "RAW"});
  ASSERT_TRUE(Write(handle, Pattern(1500)));
  ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();

  JobInfo2 job = Job(handle, id);
  EXPECT_EQ(job.status, 0u);
  // 1500 bytes are written here, so whole k-octets would round to 2048.
  EXPECT_EQ(job.size, 1500u);  // the exact count, not whole k-octets
  ASSERT_TRUE(spooler().SetJob(handle, id, kJobControlPause));
  // Pausing shows as kJobStatusPaused, and resuming returns the status to 0, the pending value.
  EXPECT_EQ(Job(handle, id).status, kJobStatusPaused);
  ASSERT_TRUE(spooler().SetJob(handle, id, kJobControlResume));
  EXPECT_EQ(Job(handle, id).status, 0u);
  ASSERT_TRUE(spooler().SetJob(handle, id, kJobControlCancel));
  job = Job(handle, id);
  // Cancelling marks the job as deleting.
  EXPECT_EQ(job.status, kJobStatusDeleting);
  EXPECT_NE(job.size, 0u);
  // An ended job can be cancelled no more; a job of another queue is none of this handle's.
  EXPECT_FALSE(spooler().SetJob(handle, id, kJobControlCancel));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  cups_.Scheduler().AddQueue("Other", "parallel:/dev/lp3");
  // Waits out the cached facts, so the spooler sees the queue just made outside.
  std::this_thread::sleep_for(CupsSpooler::kFactsLifetime);
  const PrinterHandle other = Open("Other");
  JobInfo2 info;
  uint32_t needed = 0;
  // The job belongs to Office, so looking it up through Other's handle fails.
  EXPECT_FALSE(spooler().GetJob(other, id, 4096, &needed, &info));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  spooler().ClosePrinter(other);
  spooler().ClosePrinter(handle);
}

TEST_F(CupsSpoolerTest, JobCancelledFromOutsideWhileArrivingIsNotSent) {
  cups_.RoutePortToSink("LPT1:");
  InstallPrinter("Office", "LPT1:");
  const PrinterHandle handle = Open("Office");
  const uint32_t id = spooler().StartDocPrinter(handle, DocInfo1{"Firmware", "", "RAW"});
  ASSERT_TRUE(Write(handle, Pattern(200000)));
  // Cancels the job through the scheduler's own command while the spooler is still sending it.
  ASSERT_EQ(cups_.Scheduler().Command("cancel " + std::to_string(id)), 0);
  // The writes may go on for a moment; the job never counts as sent.
  bool failed = false;
  // Up to 400 more 512-byte blocks, pausing 300 ms after every hundredth, to give the cancel time
  // to reach the writer. The loop stops at the first failed write.
  for (int block = 0; block < 400 && !failed; ++block) {
    failed = !Write(handle, Pattern(512));
    if (block % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // If all 400 writes succeed, only EndDocPrinter is left to report the cancel.
  if (failed) {
    EXPECT_EQ(GetLastError(), kErrorPrintCancelled);
  }
  EXPECT_FALSE(spooler().EndDocPrinter(handle));
  // Either error is accepted here.
  EXPECT_TRUE(GetLastError() == kErrorPrintCancelled || GetLastError() == kErrorSplNoStartDoc)
      << GetLastError();
  EXPECT_EQ(Job(handle, id).status, kJobStatusDeleting);
  // The scheduler's own record agrees that the job was cancelled.
  EXPECT_EQ(cups_.Scheduler().JobState(id), "canceled");
  spooler().ClosePrinter(handle);
}

// The scheduler stops answering (frozen) or goes away (killed) in the middle of a job: the writes
// fail within the time limit, never hang.
TEST_F(CupsSpoolerTest, SchedulerThatStopsMidJobFailsTheWrites) {
  cups_.RoutePortToSink("LPT1:");
  InstallPrinter("Office", "LPT1:");
  // Two passes over the same printer: first the scheduler is frozen, then it is killed. Thaw is
  // called at the end of each pass.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "frozen");
    const PrinterHandle handle = Open("Office");
    ASSERT_NE(spooler().StartDocPrinter(handle, DocInfo1{"Firmware", "", "RAW"}), 0u);
    ASSERT_TRUE(Write(handle, Pattern(100000)));
    if (killed) {
      ::kill(cups_.Scheduler().Pid(), SIGKILL);
    } else {
      cups_.Scheduler().Freeze();
    }
    const auto start = std::chrono::steady_clock::now();
    bool failed = false;
    // Writes until one fails, up to 200000 blocks. If none fails, EndDocPrinter must fail instead.
    for (int block = 0; block < 200000 && !failed; ++block) failed = !Write(handle, Pattern(512));
    failed = failed || !spooler().EndDocPrinter(handle);
    EXPECT_TRUE(failed);
    EXPECT_EQ(GetLastError(), kRpcServerUnavailable);
    // Twenty seconds bounds the whole failure, so a hanging call fails the test instead of
    // blocking it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Called whether or not a write failed, before the handle is closed.
    spooler().AbortPrinter(handle);
    spooler().ClosePrinter(handle);
    cups_.Scheduler().Thaw();
  }
}

TEST_F(CupsSpoolerTest, PrinterChangesMadeOutsideAreBroadcast) {
  std::atomic<int> changes{0};
  testsupport::InstalledPrinters();  // a process that has listed the printers hears of changes
  // Counts every broadcast, whatever name it carries.
  SettingsChangeSubscriber subscriber([&](const std::string&) { ++changes; });
  // Gives the watch time to subscribe before the change is made.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the watch has subscribed
  // Resets the count so only broadcasts after the wait are counted.
  changes = 0;
  cups_.Scheduler().AddQueue("Later", "parallel:/dev/lp0");
  // Polls up to 50 times at 100 ms, about five seconds, for the broadcast.
  for (int tries = 0; tries < 50 && changes == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(changes.load(), 0);
}

// A write that waits on a frozen scheduler holds up neither a cancel mark nor a byte count (both
// are taken by the spooler under its own lock), and the write then ends as cancelled.
TEST_F(CupsSpoolerTest, WriteWaitingOnTheSchedulerHoldsUpNoCancel) {
  cups_.Scheduler().AddQueue("Office", cups_.Sink().Uri());
  // Uses CupsJob directly, without a spooler handle, on a queue made outside. A null job means the
  // start failed.
  const std::unique_ptr<CupsJob> job = CupsJob::Start("Office", "Firmware");
  ASSERT_NE(job, nullptr) << GetLastError();
  // One whole block is written first, so Bytes has a known count to report later.
  const std::string first = Pattern(CupsJob::kCupsBlockSize);
  ASSERT_TRUE(job->Write(first.data(), static_cast<uint32_t>(first.size())));
  // Past the interval, the next block first asks the scheduler for the job's state.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // Frozen after the interval has passed, so the next write blocks while asking for the job's
  // state.
  cups_.Scheduler().Freeze();
  std::atomic<bool> writing{false};
  std::atomic<bool> written{false};
  uint32_t writeError = 0;
  std::thread writer([&] {
    const std::string block = Pattern(CupsJob::kCupsBlockSize);
    writing = true;
    if (!job->Write(block.data(), static_cast<uint32_t>(block.size()))) writeError = GetLastError();
    written = true;
  });
  while (!writing) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Both calls must return while the write is still blocked. Bytes counts only the first block.
  job->MarkCancelled();
  EXPECT_EQ(job->Bytes(), first.size());
  EXPECT_FALSE(written) << "the mark waited for the write";
  // Thawing lets the blocked write finish. Because of the mark, it must fail as cancelled.
  cups_.Scheduler().Thaw();
  writer.join();
  // The writer thread has been joined, so writeError can be read without a data race.
  EXPECT_EQ(writeError, kErrorPrintCancelled);
}

// The scheduler refuses a queue: the error numbers the installers already handle.
TEST_F(CupsSpoolerTest, RefusedDevicesAreUnknownPorts) {
  InstallDriver();
  // Maps each port to a device string the scheduler is expected to refuse.
  MapPort("LPT2:", "nosuch://device");
  MapPort("LPT3:", "C:\\OUT\\lpt3.prn");  // a file device, which this scheduler does not allow
  for (const char* port : {"LPT2:", "LPT3:"}) {
    // AddPrinter returns 0 on failure, and the refusal is reported as an unknown port.
    EXPECT_EQ(spooler().AddPrinter(PrinterDescription("Refused", port)), 0u) << port;
    EXPECT_EQ(GetLastError(), kErrorUnknownPort) << port;
  }
  // A refused add leaves no queue behind.
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

class LockedCupsTest : public SpoolerTest {
 protected:
  // The scheduler is started with kNoAdministration, so queue changes from this client are
  // refused.
  testsupport::CupsSpoolerInUse cups_{testsupport::kNoAdministration};
};

TEST_F(LockedCupsTest, AddingWithoutTheRightIsAccessDenied) {
  InstallDriver();
  cups_.RoutePortToSink("LPT1:");
  EXPECT_EQ(spooler().AddPrinter(PrinterDescription("Office")), 0u);
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

TEST(CupsJobRecordTest, JobStatesAsStatusWords) {
  ipp_t* incoming = cups::ippNew();
  // The attribute belongs to incoming and is only valid until incoming is deleted at the end of
  // the test.
  ipp_attribute_t* reasons = cups::ippAddString(incoming, IPP_TAG_JOB, IPP_TAG_KEYWORD,
                                                "job-state-reasons", nullptr, "job-incoming");
  const struct {
    ipp_jstate_t state;
    ipp_attribute_t* reasons;
    uint32_t status;
  } cases[] = {
      {IPP_JSTATE_PENDING, nullptr, 0},
      {IPP_JSTATE_HELD, nullptr, kJobStatusPaused},
      {IPP_JSTATE_HELD, reasons, kJobStatusSpooling},
      {IPP_JSTATE_PROCESSING, nullptr, kJobStatusPrinting},
      {IPP_JSTATE_STOPPED, nullptr, kJobStatusError},
      {IPP_JSTATE_CANCELED, nullptr, kJobStatusDeleting},
      {IPP_JSTATE_ABORTED, nullptr, kJobStatusError | kJobStatusDeleting},
      {IPP_JSTATE_COMPLETED, nullptr, kJobStatusPrinted},
  };
  // A held job whose reasons include job-incoming is still arriving, so it maps to spooling rather
  // than paused.
  for (const auto& c : cases) {
    EXPECT_EQ(JobStatusFromState(c.state, c.reasons), c.status)
        << cups::ippEnumString("job-state", c.state);
  }
  cups::ippDelete(incoming);
}

// Size is the bytes left. A pending job with 2 k-octets and no known count gives 2*1024 = 2048.
// With 1 of them processed it gives 1024. With both processed but not completed it gives 1, not 0.
TEST(CupsJobRecordTest, SizeIsTheBytesLeftAndNeverNoneBeforeTheEnd) {
  const struct {
    ipp_jstate_t state;
    int kOctets, processed;
    int64_t known;
    uint32_t size;
  } cases[] = {
      {IPP_JSTATE_PENDING, 2, 0, 1500, 1500},   // the exact count when known
      {IPP_JSTATE_PENDING, 2, 0, -1, 2048},     // else whole k-octets
      {IPP_JSTATE_PROCESSING, 2, 1, -1, 1024},  // less what was processed
      {IPP_JSTATE_PROCESSING, 2, 2, 1500, 1},   // all processed, not yet completed
      {IPP_JSTATE_COMPLETED, 2, 0, 1500, 0},   {IPP_JSTATE_CANCELED, 2, 2, -1, 0},
  };
  for (const auto& c : cases) {
    ipp_t* job = cups::ippNew();
    cups::ippAddInteger(job, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", c.state);
    cups::ippAddInteger(job, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-k-octets", c.kOctets);
    cups::ippAddInteger(job, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-k-octets-processed", c.processed);
    EXPECT_EQ(JobRecordFromAttributes(job, c.known).size, c.size)
        << cups::ippEnumString("job-state", c.state) << " " << c.known;
    cups::ippDelete(job);
  }
}

TEST(CupsQueuesTest, PortsAndDeviceUris) {
  testsupport::TempRoot root;
  // parallel:/dev/lpN becomes LPT(N+1):. Any other URI, including a USB parallel device, is
  // returned unchanged as the port name.
  EXPECT_EQ(PortFromDeviceUri("parallel:/dev/lp0"), "LPT1:");
  EXPECT_EQ(PortFromDeviceUri("parallel:/dev/lp8"), "LPT9:");
  EXPECT_EQ(PortFromDeviceUri("parallel:/dev/usb/lp0"), "parallel:/dev/usb/lp0");
  EXPECT_EQ(PortFromDeviceUri("socket://10.0.0.5:9100"), "socket://10.0.0.5:9100");

  // Entries in the Ports section of system.ini map a port to a host device or URI. A bare device
  // path gets the parallel: scheme.
  platform::profile().WriteString("Ports", "LPT2:", "/dev/usb/lp0", "C:\\system.ini");
  platform::profile().WriteString("Ports", "NET:", "socket://10.0.0.5", "C:\\system.ini");
  const struct {
    const char* port;
    const char* uri;
  } cases[] = {
      {"LPT1:", "parallel:/dev/lp0"},     {"lpt3:", "parallel:/dev/lp2"},
      {"LPT2:", "parallel:/dev/usb/lp0"}, {"NET:", "socket://10.0.0.5"},
      {"COM2:", "serial:/dev/ttyS1"},     {"ipp://host/ipp/print", "ipp://host/ipp/print"}};
  for (const auto& c : cases) {
    std::string uri;
    EXPECT_TRUE(DeviceUriForPort(c.port, &uri)) << c.port;
    EXPECT_EQ(uri, c.uri) << c.port;
  }
  std::string uri;
  // A port with neither a mapping nor a known form is refused as unknown.
  EXPECT_FALSE(DeviceUriForPort("USB001", &uri));
  EXPECT_EQ(GetLastError(), kErrorUnknownPort);
  // Space, slash and hash become underscores, and the CP932 text becomes UTF-8.
  EXPECT_EQ(CupsQueueName(Utf8ToCp932("A b/c#d テスト")), "A_b_c_d_テスト");
}

// A queue name the scheduler takes as it stands: bytes of UTF-8 pass, the characters CupsQueueName
// replaces do not, and 127 bytes is the longest.
TEST(CupsQueuesTest, QueueNamesTheSchedulerTakes) {
  // Non-ASCII letters, hyphen, underscore and @ are accepted, and 127 bytes is the longest name
  // taken.
  const std::vector<std::string> taken = {"fleet-a", "büro_1", "経理@2", std::string(127, 'q')};
  for (const std::string& name : taken) EXPECT_TRUE(IsCupsQueueName(name)) << name;
  const std::vector<std::string> refused = {"",
                                            "a b",
                                            "a/b",
                                            "a\\b",
                                            "a?b",
                                            "a'b",
                                            "a\"b",
                                            "a#b",
                                            "a\tb",
                                            "a\x7F",
                                            std::string(128, 'q')};
  for (const std::string& name : refused) EXPECT_FALSE(IsCupsQueueName(name)) << name;
}

// The scheduler's name as libcups reads it: a port given once never stays with a later name,
// and a name given for the process wins over CUPS_SERVER.
TEST(CupsConnectionTest, SchedulerNamesAsTheClientLibraryReadsThem) {
  // The value is copied before setenv runs, so the original can be restored at the end.
  const char* previous = std::getenv("CUPS_SERVER");
  const std::string kept = previous != nullptr ? previous : "";
  const struct {
    const char* named;
    const char* host;
    int port;
    const char* shown;
  } cases[] = {
      {"printhost:8631", "printhost", 8631, "printhost:8631"},
      {"printhost", "printhost", 631, "printhost:631"},
      {"/run/qz/cups.sock", "/run/qz/cups.sock", 631, "/run/qz/cups.sock"},
      {"[::1]:8632", "::1", 8632, "[::1]:8632"},
      {"printhost:8633/version=1.1", "printhost", 8633, "printhost:8633"},
  };
  for (const auto& c : cases) {
    ::setenv("CUPS_SERVER", c.named, 1);
    const CupsServer server = SchedulerAddress();
    EXPECT_EQ(server.host, c.host) << c.named;
    EXPECT_EQ(server.port, c.port) << c.named;
    EXPECT_EQ(SchedulerName(), c.shown) << c.named;
  }
  // The override wins over CUPS_SERVER.
  SetSchedulerOverride("otherhost:9631");
  EXPECT_EQ(SchedulerName(), "otherhost:9631");
  // An empty override clears it, and the name falls back to the last CUPS_SERVER value, shown
  // without its suffix.
  SetSchedulerOverride("");
  EXPECT_EQ(SchedulerName(), "printhost:8633");
  if (previous != nullptr) {
    ::setenv("CUPS_SERVER", kept.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
}

}  // namespace
}  // namespace spoolertest

/*
 * These tests check the download worker TPrintAbortDlg. First they build job files directly
 * through BuildJobFile. Then they run the whole worker with a RecordingHost acting as both the
 * main window and the progress dialog. The spooler it talks to is a scripted fake, the embedded
 * spooler writing to ports, or a private CUPS scheduler. The fixture swaps in an instant clock, so
 * each poll's pause is counted rather than waited out, and the clock's onSleep hook can change the
 * world between polls. Run publishes the live worker in worker_ so those hooks can call Terminate.
 */
#include "updater/core/DownloadWorker.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/FakeSpooler.h"
#include "tests/support/InstantSystem.h"
#include "tests/support/Mscompress.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SpoolJobProcess.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

using namespace updater;

namespace {

using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// These 52 bytes start every wrapped job. They come before the "Uf" length command, the data and
// the closing "Ug" command.
const std::string kPrologue(
    "\x1B\x01@EJL\r\n@EJL SE LA = ESC/P\r\n@EJL EN LA = ESC/P\r\n\x1Bz\xD0\x81", 52);

// The spooler's record of the job's start: the document name and the data type.
const std::string kStartCall = "start " + platform::Utf8ToCp932("ﾌｧｰﾑｳｪｱﾀﾞｳﾝﾛｰﾄﾞﾃﾞｰﾀ") + " RAW";

std::string Bytes(size_t count, unsigned seed = 1) {
  std::string data(count, '\0');
  // Byte i is (i*131 + seed*7) mod 251, so seed 1 begins 7, 138, 18, and different seeds give
  // different but repeatable data.
  for (size_t i = 0; i < count; ++i) data[i] = static_cast<char>((i * 131 + seed * 7) % 251);
  return data;
}

// The main window and the progress dialog, as the worker sees them.
class RecordingHost : public TDownloadHost, public TProgressView {
 public:
  std::string printerName = "QZ";
  bool takesCommand = true;
  bool commandEnabled = true;
  bool initializeMemory = false;
  // When true, the worker looks at the job as soon as it is sent. Otherwise it pauses for
  // followPause first, and that pause is also its rhythm between polls.
  bool followAtOnce = false;
  uint32_t followPause = 1000;
  // An empty file name stands for a document with no data file.
  std::unique_ptr<TMyDocumentFile> document = std::make_unique<TMyDocumentFile>("");

  // Starts at -1, so a run that never reports a status cannot pass as any real status.
  int status = -1;
  uint32_t jobId = 0;
  // Each report is kept, so tests can check the last value and that the values never go down.
  std::vector<uint64_t> bytesSent;
  bool closed = false;
  std::vector<std::string> actions;
  std::vector<int> positions;

  std::string PrinterName() const override { return printerName; }
  bool PrinterTakesCommand() const override { return takesCommand; }
  bool CommandEnabled() const override { return commandEnabled; }
  bool InitializeMemory() const override { return initializeMemory; }
  const TMyDocumentFile& Document() const override { return *document; }
  void SetDownloadStatus(uint16_t value) override { status = value; }
  void SetJobId(uint32_t id) override { jobId = id; }
  void SetBytesSent(uint64_t bytes) override { bytesSent.push_back(bytes); }
  bool FollowsAtOnce() const override { return followAtOnce; }
  uint32_t FollowPauseMilliseconds() const override { return followPause; }
  void SetAction(const std::string& text) override {
    // Actions arrive in CP932 and are stored as UTF-8, so the tests can compare them with UTF-8
    // literals.
    actions.push_back(platform::Cp932ToUtf8(text));
  }
  void SetProgressRange(int, int, int) override {}
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void CloseDialog() override { closed = true; }
};

class PrnthredTest : public ::testing::Test {
 protected:
  // A package object whose data file holds `data` (a firmware package when `descriptor`).
  void UsePackage(const std::string& data, bool descriptor) {
    const std::string path = root_.File("pkg.qzf");
    WriteFile(path, descriptor ? "[KV_DownLoad]\r\nFileFormat=QZF\r\n\x1A" + data : data);
    // The document is replaced rather than reused, so each run reads the file just written.
    host_.document = std::make_unique<TMyDocumentFile>(path);
  }
  void Run() {
    // The worker lives on this stack frame, with host_ serving as both its host and its view.
    // worker_ points at it only until WaitFor returns, because hooks call Terminate through it.
    TPrintAbortDlg worker(host_, host_);
    worker_ = &worker;
    worker.Resume();
    worker.WaitFor();
    worker_ = nullptr;
  }
  // Temporary files besides the package's own.
  size_t StrayTempFiles() {
    size_t count = 0;
    if (DIR* dir = ::opendir(root_.File("TEMP").c_str())) {
      while (dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
      ::closedir(dir);
    }
    // Non-dot entries are counted and one is subtracted when the document has a data file. For
    // example, a package file plus a leftover job file counts as 1.
    return count - (host_.document->DataFileName.empty() ? 0 : 1);
  }

  TempRoot root_;
  testsupport::InstantSystem clock_;
  // For the fixture's lifetime, the worker's sleeps and tick counts go to clock_. Hooks see the
  // sleeps numbered from 1.
  platform::ScopedServiceReplacement<platform::System> clockInPlace_{platform::SystemSlot(),
                                                                     clock_};
  RecordingHost host_;
  TPrintAbortDlg* worker_ = nullptr;
};

// --- the job file ---

TEST_F(PrnthredTest, WrappedJobOf1234BytesIs1304Bytes) {
  const std::string data = Bytes(1234);
  WriteFile(root_.File("data.bin"), data);
  WriteFile(root_.File("job.tmp"), "");
  // The size is 52 (prologue) + 11 ("Uf00001234*") + 1234 (data) + 7 ("Ug,1,0*") = 1304. The
  // length takes eight digits, and the last flag is the initialise argument.
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\data.bin", false, true, false), 1304u);
  EXPECT_EQ(ReadFile(root_.File("job.tmp")), kPrologue + "Uf00001234*" + data + "Ug,1,0*");
}

TEST_F(PrnthredTest, JobFileLayouts) {
  const std::string data = Bytes(700);
  // Skipping the descriptor drops everything up to and including the 0x1A mark, leaving just the
  // 700 data bytes.
  const std::string withDescriptor = "[KV_DownLoad]\r\nx=\r\n\x1A" + data;
  struct Case {
    const char* name;
    std::string file;
    bool skip, wrap, initialize;
    std::string expected;
  } cases[] = {
      {"bare", data, false, false, false, data},
      {"bare, descriptor skipped", withDescriptor, true, false, false, data},
      {"wrapped, descriptor skipped, memory initialised", withDescriptor, true, true, true,
       kPrologue + "Uf00000700*" + data + "Ug,1,1*"},
      {"descriptor without end mark, wrapped", "[KV_DownLoad]\r\n", true, true, false,
       kPrologue + "Uf00000000*Ug,1,0*"},
      {"descriptor not skipped", withDescriptor, false, false, false, withDescriptor},
  };
  // In every layout, the returned size equals the bytes written. A wrapped job with no data is
  // still 70 bytes (52 + 11 + 7), unlike the empty bare job, which fails.
  for (const Case& c : cases) {
    WriteFile(root_.File("data.bin"), c.file);
    WriteFile(root_.File("job.tmp"), "");
    EXPECT_EQ(
        TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\data.bin", c.skip, c.wrap, c.initialize),
        c.expected.size())
        << c.name;
    EXPECT_EQ(ReadFile(root_.File("job.tmp")), c.expected) << c.name;
  }
}

TEST_F(PrnthredTest, AJobFileThatHoldsBytesIsWrittenAfresh) {
  const std::string data = Bytes(700);
  WriteFile(root_.File("data.bin"), data);
  // The 5000 old bytes are discarded, not overwritten in part, so the file ends up exactly 700
  // bytes.
  WriteFile(root_.File("job.tmp"), std::string(5000, 'z'));
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\data.bin", false, false, false), 700u);
  EXPECT_EQ(ReadFile(root_.File("job.tmp")), data);
}

TEST_F(PrnthredTest, JobFileFailures) {
  WriteFile(root_.File("job.tmp"), "");
  WriteFile(root_.File("desc.bin"), "[KV_DownLoad]\r\n");
  // An empty path, for the job file or the data file, and a missing data file all return 0.
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "", false, false, false), 0u);
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("", "C:\\desc.bin", false, false, false), 0u);
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\missing", false, false, false), 0u);
  // Nothing follows the descriptor: an empty bare job counts as failure.
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\desc.bin", true, false, false), 0u);
}

TEST_F(PrnthredTest, LengthThatDoesNotFitTheCommandIsRefused) {
  WriteFile(root_.File("job.tmp"), "");
  // truncate sets the size without writing anything. Here that makes the job file empty, and the
  // data file 100,000,000 bytes, one more than eight decimal digits can hold.
  ASSERT_EQ(::truncate(root_.File("job.tmp").c_str(), 0), 0);
  WriteFile(root_.File("big.bin"), "");
  ASSERT_EQ(::truncate(root_.File("big.bin").c_str(), 100000000), 0);
  EXPECT_EQ(TPrintAbortDlg::BuildJobFile("C:\\job.tmp", "C:\\big.bin", false, true, false), 0u);
  // When the length is refused, the job file is left empty.
  EXPECT_EQ(ReadFile(root_.File("job.tmp")), "");

  // A firmware package with 100,000,000 data bytes behind its descriptor.
  const std::string descriptor = "[KV_DownLoad]\r\nFileFormat=QZF\r\n\x1A";
  WriteFile(root_.File("big.qzf"), descriptor);
  ASSERT_EQ(::truncate(root_.File("big.qzf").c_str(), descriptor.size() + 100000000), 0);
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  host_.document = std::make_unique<TMyDocumentFile>(root_.File("big.qzf"));
  // The full run stops at kStatusTooLarge before the spooler is opened. The dialog stays open, and
  // the job file is removed.
  Run();
  EXPECT_EQ(host_.status, kStatusTooLarge);
  EXPECT_TRUE(spooler.calls.empty());  // nothing was sent
  EXPECT_FALSE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

// --- the download ---

TEST_F(PrnthredTest, SpoolsIn512ByteBlocksEndingWithAnEmptyWrite) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  UsePackage(Bytes(1024), false);
  host_.takesCommand = false;
  Run();
  EXPECT_EQ(host_.status, kStatusSuccess);
  // 1024 bytes go out as two full blocks, then a zero-length write that ends the data.
  EXPECT_EQ(spooler.writeSizes, (std::vector<uint32_t>{512, 512, 0}));
  EXPECT_EQ(spooler.written, Bytes(1024));
  EXPECT_EQ(spooler.calls.front(), "open QZ");
  EXPECT_EQ(spooler.calls[1], kStartCall);
  EXPECT_EQ(host_.actions, (std::vector<std::string>{"スプーラに送信中", "ダウンロード中"}));
  // The fake has no job records, so the first poll, after one pause, finds the job gone and counts
  // it done.
  EXPECT_EQ(host_.positions.back(), 100);  // the job left the queue before the first poll
  EXPECT_EQ(clock_.sleeps, 1);
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

TEST_F(PrnthredTest, JobsLongerThanOneReadOfTheJobFileAreSentWhole) {
  // The job file is read 64 KB at a time: blocks on both sides of those reads, and a job that
  // ends exactly at one.
  for (const size_t size : {size_t{131072}, size_t{65536 + 700}}) {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    UsePackage(Bytes(size), false);
    host_.takesCommand = false;
    Run();
    EXPECT_EQ(host_.status, kStatusSuccess) << size;
    EXPECT_EQ(spooler.written, Bytes(size)) << size;
    // For 66236 bytes, that is 129 full blocks plus a final write of 188 bytes, 130 writes in all.
    // For 131072 bytes, it is 256 full blocks plus an empty write.
    ASSERT_EQ(spooler.writeSizes.size(), size / 512 + 1) << size;
    EXPECT_EQ(spooler.writeSizes.back(), size % 512) << size;
  }
}

TEST_F(PrnthredTest, WrapNeedsPrinterSettingsAndPackage) {
  struct Case {
    bool takesCommand, commandEnabled, enableCommand;
    bool wrapped;
  } cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    const std::string data = Bytes(100);
    WriteFile(root_.File("pkg.qzf"),
              std::string("[KV_DownLoad]\r\nFileFormat=QZF\r\nEnableCommand=") +
                  (c.enableCommand ? "1" : "0") + "\r\n\x1A" + data);
    host_.document = std::make_unique<TMyDocumentFile>(root_.File("pkg.qzf"));
    host_.takesCommand = c.takesCommand;
    host_.commandEnabled = c.commandEnabled;
    // Set in every case, so a wrapped job ends with "Ug,1,1*".
    host_.initializeMemory = true;
    Run();
    EXPECT_EQ(spooler.written, c.wrapped ? kPrologue + "Uf00000100*" + data + "Ug,1,1*" : data);
  }
}

TEST_F(PrnthredTest, EarlyFailuresLeaveTheDialogOpen) {
  {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    // A failed open ends the run with kStatusPrinterOpenFailed, and the dialog is left open to
    // show it.
    spooler.openFails = true;
    UsePackage(Bytes(10), false);
    Run();
    EXPECT_EQ(host_.status, kStatusPrinterOpenFailed);
    EXPECT_FALSE(host_.closed);
    EXPECT_EQ(StrayTempFiles(), 0u);
  }
  {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    // With no data file, the job file cannot be built. The run ends at kStatusTempFileFailed
    // before any spooler call.
    host_.document = std::make_unique<TMyDocumentFile>("");  // no data file
    Run();
    EXPECT_EQ(host_.status, kStatusTempFileFailed);
    EXPECT_TRUE(spooler.calls.empty());
    EXPECT_FALSE(host_.closed);
  }
}

TEST_F(PrnthredTest, FailedWriteAbortsTheJob) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  // The second write fails. The worker aborts the job and closes the printer, with no end of
  // document and no job polling.
  spooler.failWriteNumber = 2;
  UsePackage(Bytes(2000), false);
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  EXPECT_EQ(spooler.calls, (std::vector<std::string>{"open QZ", kStartCall, "write 512",
                                                     "write 512", "abort", "close"}));
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

// The last bytes reach the port when the job ends: a refused end is a failed write.
TEST_F(PrnthredTest, RefusedEndOfTheJobIsAFailedWrite) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  // EndDoc is refused, so the worker never polls the job or pauses, and it reports a write
  // failure.
  spooler.endDocFails = true;
  UsePackage(Bytes(2000), false);
  host_.takesCommand = false;
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  EXPECT_EQ(std::count(spooler.calls.begin(), spooler.calls.end(), "getjob"), 0);
  EXPECT_EQ(spooler.calls.back(), "close");
  EXPECT_EQ(clock_.sleeps, 0);
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

TEST_F(PrnthredTest, AbortWhileSpooling) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  // The hook runs before write 2 and that write still goes through, so the abort is seen after it
  // and two writes are recorded.
  spooler.beforeWrite = [&](int write) {
    if (write == 2) worker_->Terminate();
  };
  UsePackage(Bytes(5000), false);
  Run();
  EXPECT_EQ(host_.status, kStatusAborted);
  EXPECT_EQ(spooler.writes, 2);
  EXPECT_EQ(spooler.calls, (std::vector<std::string>{"open QZ", kStartCall, "write 512",
                                                     "write 512", "abort", "close"}));
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

platform::JobInfo2 Job(uint32_t status, uint32_t size, uint32_t pages = 0) {
  platform::JobInfo2 job;
  job.status = status;
  job.size = size;
  job.pagesPrinted = pages;
  return job;
}

TEST_F(PrnthredTest, AbortWhileMonitoringCancelsTheJob) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  spooler.jobRecords = {Job(platform::kJobStatusPrinting, 100),
                        Job(platform::kJobStatusPrinting, 100)};
  // Terminate at the second pause. The worker then calls SetJob with 3 on the job just before
  // closing the printer.
  clock_.onSleep = [&](int sleep) {
    if (sleep == 2) worker_->Terminate();
  };
  UsePackage(Bytes(300), false);
  host_.takesCommand = false;
  Run();
  EXPECT_EQ(host_.status, kStatusAborted);
  EXPECT_EQ(spooler.calls[spooler.calls.size() - 2], "setjob 3");
  EXPECT_TRUE(host_.closed);
}

TEST_F(PrnthredTest, MonitoringOutcomes) {
  struct Case {
    const char* name;
    std::vector<platform::JobInfo2> records;
    uint16_t status;
    int polls;
    // Once the records run out, GetJob fails with this error. By default that means the job has
    // left the queue, as in "left the queue", which succeeds after two polls.
    uint32_t queryError = platform::kErrorInvalidParameter;  // once the records are used up
  } cases[] = {
      {"printed", {Job(platform::kJobStatusPrinted, 0)}, kStatusSuccess, 1},
      {"printed with an error bit",
       {Job(platform::kJobStatusPrinted | platform::kJobStatusError, 0)},
       kStatusPrintedWithErrors,
       1},
      {"taken little by little",
       {Job(platform::kJobStatusPrinting, 300), Job(platform::kJobStatusPrinting, 150),
        Job(platform::kJobStatusPrinting, 0)},
       kStatusSuccess,
       3},
      {"left the queue", {Job(platform::kJobStatusPrinting, 300)}, kStatusSuccess, 2},
      {"held up by an error, then printed",
       {Job(platform::kJobStatusError, 300), Job(platform::kJobStatusPrinted, 0)},
       kStatusSuccess,
       2},
      {"cancelled by someone else",
       {Job(platform::kJobStatusPrinting, 300), Job(platform::kJobStatusDeleting, 300)},
       kStatusWriteFailed,
       2},
      {"aborted by the spooler",
       {Job(platform::kJobStatusError | platform::kJobStatusDeleting, 0)},
       kStatusWriteFailed,
       1},
      {"scheduler gone after bytes were printed",
       {Job(platform::kJobStatusPrinting, 150)},
       kStatusPrintedWithErrors,
       2,
       platform::kRpcServerUnavailable},
      {"scheduler gone before a byte was printed",
       {Job(platform::kJobStatusPrinting, 300)},
       kStatusWriteFailed,
       2,
       platform::kRpcServerUnavailable},
      {"queue gone while the job was held",
       {Job(platform::kJobStatusPaused, 300)},
       kStatusWriteFailed,
       2,
       platform::kErrorInvalidPrinterName},
  };
  for (const Case& c : cases) {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    spooler.jobRecords.assign(c.records.begin(), c.records.end());
    spooler.jobQueryError = c.queryError;
    UsePackage(Bytes(300), false);
    host_.takesCommand = false;
    // Positions and sleeps are per case, because host_ and clock_ persist across the loop.
    host_.positions.clear();
    const int sleepsBefore = clock_.sleeps;
    Run();
    EXPECT_EQ(host_.status, c.status) << c.name;
    EXPECT_EQ(clock_.sleeps - sleepsBefore, c.polls) << c.name;
    // Only successful cases must end with a full bar.
    if (c.status == kStatusSuccess) {
      EXPECT_EQ(host_.positions.back(), 100) << c.name;
    }
  }
}

// A host that follows at once has the job looked at as soon as it is sent: one that has already
// left the queue needs no pause; one still printing is followed at the host's rhythm. The host
// learns the job's id and the bytes sent, each percent and at the end.
TEST_F(PrnthredTest, AHostDecidesTheFirstLookAndThePause) {
  struct Case {
    const char* name;
    bool atOnce;
    uint32_t pause;
    std::vector<platform::JobInfo2> records;
    int sleeps;
  } cases[] = {
      {"the window's rhythm: left the queue", false, 1000, {}, 1},
      {"at once: left the queue", true, 250, {}, 0},
      {"at once: printed at the first look", true, 250, {Job(platform::kJobStatusPrinted, 0)}, 0},
      {"at once: taken little by little",
       true,
       250,
       {Job(platform::kJobStatusPrinting, 300), Job(platform::kJobStatusPrinting, 150),
        Job(platform::kJobStatusPrinting, 0)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    spooler.jobRecords.assign(c.records.begin(), c.records.end());
    UsePackage(Bytes(300), false);
    host_.takesCommand = false;
    // With followAtOnce, the first look comes without a pause. For example, "taken little by
    // little" pauses only between its three records: 2 sleeps and 500 ticks.
    host_.followAtOnce = c.atOnce;
    host_.followPause = c.pause;
    host_.bytesSent.clear();
    const int sleepsBefore = clock_.sleeps;
    const uint32_t ticksBefore = clock_.ticks;
    Run();
    EXPECT_EQ(host_.status, kStatusSuccess);
    EXPECT_EQ(clock_.sleeps - sleepsBefore, c.sleeps);
    EXPECT_EQ(clock_.ticks - ticksBefore, c.sleeps * c.pause);
    // The fake spooler always hands out job 42. The worker passes it on through SetJobId.
    EXPECT_EQ(host_.jobId, 42u);  // the fake spooler's job
    ASSERT_FALSE(host_.bytesSent.empty());
    EXPECT_EQ(host_.bytesSent.back(), 300u);
    // The bytes are reported as they are sent and at the end, never going down, and the last
    // report is the full 300.
    EXPECT_TRUE(std::is_sorted(host_.bytesSent.begin(), host_.bytesSent.end()));
  }
}

TEST_F(PrnthredTest, ProgressCountsBytesOnNtAndPagesOnWindows9x) {
  {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    spooler.jobRecords = {Job(platform::kJobStatusPrinting, 300),
                          Job(platform::kJobStatusPrinting, 225),
                          Job(platform::kJobStatusPrinting, 0)};
    UsePackage(Bytes(300), false);
    host_.takesCommand = false;
    Run();
    // Spooling shows 0 (then the full bar), monitoring 0, 25, 100.
    EXPECT_EQ(host_.positions, (std::vector<int>{0, 100, 0, 0, 25, 100}));
  }
  // This sets the reported version to a Windows 9x one. Progress then comes from pages printed,
  // measured against the 300-byte size: 3 gives 1, and 150 gives 50. takesCommand is still false
  // from the block above.
  root_.SetVersion(1, 4, 10);
  {
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    spooler.jobRecords = {Job(platform::kJobStatusPrinting, 300, 3),
                          Job(platform::kJobStatusPrinting, 300, 150)};
    host_.positions.clear();
    UsePackage(Bytes(300), false);
    Run();
    EXPECT_EQ(host_.positions, (std::vector<int>{0, 100, 0, 1, 50, 100}));
    EXPECT_EQ(host_.status, kStatusSuccess);
  }
}

TEST_F(PrnthredTest, PercentagesDoNotOverflow) {
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  // The record claims far more bytes than the 600 sent. The percentages must still stay within 0
  // to 100.
  spooler.jobRecords = {Job(platform::kJobStatusPrinting, 0xFFFFFFF0u)};
  UsePackage(Bytes(600), false);
  host_.takesCommand = false;
  Run();
  for (int position : host_.positions) {
    EXPECT_GE(position, 0);
    EXPECT_LE(position, 100);
  }
}

}  // namespace

namespace {

TEST_F(PrnthredTest, JobReachesThePortByteForByte) {
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ on LPT1", "ORVELLA Color Lumetra QZ"));
  const std::string data = Bytes(5000, 3);
  // The real package has a descriptor, so the worker skips it. With initialise set, the port
  // receives the wrapped job.
  UsePackage(data, true);
  host_.printerName = "Lumetra QZ on LPT1";
  host_.initializeMemory = true;
  Run();
  EXPECT_EQ(host_.status, kStatusSuccess);
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), kPrologue + "Uf00005000*" + data + "Ug,1,1*");
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

TEST_F(PrnthredTest, FailingPortFailsTheDownload) {
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ on LPT1", "ORVELLA Color Lumetra QZ"));
  // The port is remapped to /dev/full, where every write fails for lack of space.
  platform::profile().WriteString("Ports", "LPT1:", "/dev/full", "C:\\system.ini");
  UsePackage(Bytes(10000), false);
  host_.printerName = "Lumetra QZ on LPT1";
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

// Another process has the printer: the download waits in the queue and is followed until it has
// been printed, whole, after the job ahead.
TEST_F(PrnthredTest, DownloadWaitingBehindAnotherJobSucceedsOncePrinted) {
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ on LPT1", "ORVELLA Color Lumetra QZ"));
  const std::string hold = root_.File("hold");
  const pid_t ahead = testsupport::StartSpoolJob({"Lumetra QZ on LPT1", 200000, 7, "", hold});
  // The job ahead has started and is held until the hold file appears, so ours waits in the queue
  // behind it.
  ASSERT_TRUE(testsupport::WaitForFile(hold + ".started"));
  const std::string data = Bytes(5000, 3);
  UsePackage(data, false);
  host_.printerName = "Lumetra QZ on LPT1";
  host_.takesCommand = false;
  clock_.onSleep = [&](int sleep) {
    if (sleep == 3) WriteFile(hold, "");  // the job ahead goes on after a few polls
    // After the third pause, each pause takes real time, so the embedded spooler can print the
    // released job while the worker keeps polling.
    if (sleep > 3) ::usleep(5000);
  };
  Run();
  EXPECT_EQ(testsupport::WaitForSpoolJob(ahead), 0);
  EXPECT_EQ(host_.status, kStatusSuccess);
  EXPECT_GT(clock_.sleeps, 3);  // followed while it waited, not reported done at once
  EXPECT_EQ(host_.positions.back(), 100);
  // The port receives the job ahead whole, then our data whole.
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), testsupport::SpoolJobBytes(200000, 7) + data);
  EXPECT_TRUE(host_.closed);
  EXPECT_EQ(StrayTempFiles(), 0u);
}

TEST_F(PrnthredTest, DownloadAbortedWhileItWaitsNeverReachesThePort) {
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ on LPT1", "ORVELLA Color Lumetra QZ"));
  const std::string hold = root_.File("hold");
  const pid_t ahead = testsupport::StartSpoolJob({"Lumetra QZ on LPT1", 200000, 7, "", hold});
  ASSERT_TRUE(testsupport::WaitForFile(hold + ".started"));
  UsePackage(Bytes(5000, 3), false);
  host_.printerName = "Lumetra QZ on LPT1";
  host_.takesCommand = false;
  clock_.onSleep = [&](int sleep) {
    // The abort comes while our job still waits behind the held one.
    if (sleep == 2) worker_->Terminate();
  };
  Run();
  EXPECT_EQ(host_.status, kStatusAborted);
  // The job ahead is released only after the abort, so it is the only output the port should see.
  WriteFile(hold, "");
  EXPECT_EQ(testsupport::WaitForSpoolJob(ahead), 0);
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), testsupport::SpoolJobBytes(200000, 7));
  EXPECT_TRUE(testsupport::WaitForEmptyQueue());
  size_t spoolFiles = 0;
  if (DIR* dir = ::opendir(root_.File("spool/queue").c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      spoolFiles += std::string(entry->d_name).find(".SPL") != std::string::npos;
    }
    ::closedir(dir);
  }
  // No spool file of the aborted job remains in the queue directory.
  EXPECT_EQ(spoolFiles, 0u);
  EXPECT_TRUE(host_.closed);
}

TEST_F(PrnthredTest, UnknownQueueCannotBeOpened) {
  UsePackage(Bytes(10), false);
  // A queue that does not exist fails at the open, the same as a failed OpenPrinter.
  host_.printerName = "No such queue";
  Run();
  EXPECT_EQ(host_.status, kStatusPrinterOpenFailed);
}

}  // namespace

// --- a download to a CUPS queue of a private scheduler ---

namespace {

// The spooler in use when it is made, with a hook before each write.
class HookedSpooler : public platform::Spooler {
 public:
  // Every call is forwarded to the spooler that was in use when this object was built. It must
  // therefore be built before it replaces the spooler, or it would forward to itself.
  explicit HookedSpooler(std::function<void(int)> beforeWrite)
      : real_(platform::spooler()), beforeWrite_(std::move(beforeWrite)) {}

  bool EnumPrinters(uint32_t f, uint32_t s, uint32_t* n,
                    std::vector<platform::PrinterInfo5>* p) override {
    return real_.EnumPrinters(f, s, n, p);
  }
  bool EnumPrinters(uint32_t f, uint32_t s, uint32_t* n,
                    std::vector<platform::PrinterInfo2>* p) override {
    return real_.EnumPrinters(f, s, n, p);
  }
  bool OpenPrinter(const std::string& name, platform::PrinterHandle* h,
                   const platform::PrinterDefaults* d) override {
    return real_.OpenPrinter(name, h, d);
  }
  bool ClosePrinter(platform::PrinterHandle h) override { return real_.ClosePrinter(h); }
  bool GetPrinter(platform::PrinterHandle h, uint32_t s, uint32_t* n,
                  platform::PrinterInfo2* i) override {
    return real_.GetPrinter(h, s, n, i);
  }
  bool GetPrinter(platform::PrinterHandle h, uint32_t s, uint32_t* n,
                  platform::PrinterInfo5* i) override {
    return real_.GetPrinter(h, s, n, i);
  }
  bool SetPrinter(platform::PrinterHandle h, const platform::PrinterInfo2& i, uint32_t c) override {
    return real_.SetPrinter(h, i, c);
  }
  bool DeletePrinter(platform::PrinterHandle h) override { return real_.DeletePrinter(h); }
  platform::PrinterHandle AddPrinter(const platform::PrinterInfo2& i) override {
    return real_.AddPrinter(i);
  }
  bool AddPrinterDriver(uint32_t l, const platform::DriverInfo3& i) override {
    return real_.AddPrinterDriver(l, i);
  }
  bool AddMonitor(const platform::MonitorInfo2& i) override { return real_.AddMonitor(i); }
  bool GetPrinterDriverDirectory(const std::string& e, uint32_t s, uint32_t* n,
                                 std::string* d) override {
    return real_.GetPrinterDriverDirectory(e, s, n, d);
  }
  int32_t DocumentProperties(platform::PrinterHandle h, const std::string& d,
                             std::vector<uint8_t>* o, const std::vector<uint8_t>* i,
                             uint32_t m) override {
    return real_.DocumentProperties(h, d, o, i, m);
  }
  uint32_t StartDocPrinter(platform::PrinterHandle h, const platform::DocInfo1& i) override {
    return real_.StartDocPrinter(h, i);
  }
  bool WritePrinter(platform::PrinterHandle h, const void* d, uint32_t c, uint32_t* w) override {
    // Writes are counted from 1, and the hook runs before the write is forwarded. A hook can
    // therefore stop the scheduler or abort just before a given block goes out.
    beforeWrite_(++writes_);
    return real_.WritePrinter(h, d, c, w);
  }
  bool EndDocPrinter(platform::PrinterHandle h) override { return real_.EndDocPrinter(h); }
  bool AbortPrinter(platform::PrinterHandle h) override { return real_.AbortPrinter(h); }
  bool GetJob(platform::PrinterHandle h, uint32_t j, uint32_t s, uint32_t* n,
              platform::JobInfo2* i) override {
    return real_.GetJob(h, j, s, n, i);
  }
  bool SetJob(platform::PrinterHandle h, uint32_t j, uint32_t c) override {
    return real_.SetJob(h, j, c);
  }
  bool GetDefaultPrinter(std::string* n) override { return real_.GetDefaultPrinter(n); }
  bool SetDefaultPrinter(const std::string& n) override { return real_.SetDefaultPrinter(n); }

 private:
  platform::Spooler& real_;
  std::function<void(int)> beforeWrite_;
  int writes_ = 0;
};

class PrnthredCupsTest : public PrnthredTest {
 protected:
  void SetUp() override {
    // The port is routed to the sink before the queue is installed, so the queue's output can be
    // read back as whole jobs.
    cups_.RoutePortToSink("LPT1:");
    ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
    host_.printerName = "Lumetra QZ";
  }
  testsupport::CupsSpoolerInUse cups_;
};

TEST_F(PrnthredCupsTest, CompressedPackageIsDownloadedWhole) {
  const std::string data = Bytes(300000, 5);
  host_.document = std::make_unique<TMyDocumentFile>(testsupport::WriteCompressed(
      root_.File("pkg/firmware.qzf"), "[KV_DownLoad]\r\nFileFormat=QZF\r\n\x1A" + data));
  // The compressed package must open successfully first, or the run would test a failed document.
  ASSERT_EQ(host_.document->Status, kStatusSuccess);
  Run();
  EXPECT_EQ(host_.status, kStatusSuccess);
  EXPECT_EQ(host_.positions.back(), 100);
  const std::vector<std::string> jobs = cups_.Sink().WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  // The worker receives the package already expanded. The job is wrapped without initialising,
  // since host_ leaves initializeMemory false.
  EXPECT_EQ(jobs[0], kPrologue + "Uf00300000*" + data + "Ug,1,0*");
  EXPECT_EQ(StrayTempFiles(), 0u);
}

TEST_F(PrnthredCupsTest, JobCancelledFromOutsideIsNoSuccess) {
  // With the queue disabled, the job stays queued, so its cancellation happens while it is being
  // followed. The scheduler command names the queue with the space as an underscore.
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable Lumetra_QZ"), 0);  // the job waits
  clock_.onSleep = [&](int sleep) {
    if (sleep == 1) cups_.Scheduler().Command("cancel -a Lumetra_QZ");
    // If the cancellation went unnoticed, this ends the run instead of leaving it to poll forever.
    if (sleep == 1000) worker_->Terminate();  // a guard: the loop must have ended long before
  };
  UsePackage(Bytes(5000), true);
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
}

// The job waits on a paused queue while it is followed, and the scheduler or the queue goes:
// nothing was printed, and the download says so.
class PrnthredCupsFollowTest : public PrnthredCupsTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(PrnthredCupsFollowTest, AJobThatCanNoLongerBeFollowedIsNoSuccess) {
  const std::string what = GetParam();
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable Lumetra_QZ"), 0);
  clock_.onSleep = [&](int sleep) {
    if (sleep == 1 && what == "killed") ::kill(cups_.Scheduler().Pid(), SIGKILL);
    if (sleep == 1 && what == "stopped") cups_.Scheduler().Freeze();
    if (sleep == 1 && what == "deleted") cups_.Scheduler().Command("lpadmin -x Lumetra_QZ");
    if (sleep == 30) worker_->Terminate();  // a guard: the loop must have ended long before
  };
  UsePackage(Bytes(5000), true);
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  // The scheduler is thawed in every case, so the "stopped" case does not leave it frozen for the
  // sink check and the teardown.
  cups_.Scheduler().Thaw();
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
}

INSTANTIATE_TEST_SUITE_P(SchedulerOrQueueGone, PrnthredCupsFollowTest,
                         ::testing::Values("killed", "stopped", "deleted"));

// The scheduler stalls (stopped) while the worker waits on it, with a time limit of 20 s; an
// abort a moment later ends the download without waiting that out, in either phase.
class PrnthredStalledCupsTest : public PrnthredCupsTest {
 protected:
  void StallAndAbort() {
    // The scheduler is frozen, and 300 ms later the other thread aborts the worker. The worker is
    // blocked on the frozen scheduler at that moment.
    cups_.Scheduler().Freeze();
    // Called on the worker's own thread: the worker is taken here, not read later beside Run().
    aborter_ = std::thread([this, worker = worker_] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // The moment of the abort is recorded on the aborting thread, so the delay measures only how
      // long the worker took to notice.
      aborted_ = std::chrono::steady_clock::now();
      worker->Terminate();
    });
  }
  void ExpectAbortedAtOnce() {
    // The end time is taken before joining, so joining the aborting thread does not count toward
    // the worker's delay.
    const auto ended = std::chrono::steady_clock::now();
    aborter_.join();
    cups_.Scheduler().Thaw();
    EXPECT_EQ(host_.status, kStatusAborted);
    // Far within the 20 s that one stalled wait would take without looking at the abort.
    EXPECT_LT(ended - aborted_, std::chrono::seconds(5));
    EXPECT_EQ(StrayTempFiles(), 0u);
  }
  struct Limit {
    // QZ_CUPS_TIMEOUT is set to 20 for the test's lifetime, so a stalled wait that ignored the
    // abort would last far longer than the 5 s checked.
    Limit() { ::setenv("QZ_CUPS_TIMEOUT", "20", 1); }
    ~Limit() { ::setenv("QZ_CUPS_TIMEOUT", "3", 1); }  // as the scheduler in use set it
  } limit_;
  std::thread aborter_;
  std::chrono::steady_clock::time_point aborted_;
};

TEST_F(PrnthredStalledCupsTest, WhileSpooling) {
  HookedSpooler spooler([&](int write) {
    // Write 100 of several thousand, so the stall comes mid-spool.
    if (write == 100) StallAndAbort();
  });
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  UsePackage(Bytes(2000000), true);
  Run();
  ExpectAbortedAtOnce();
}

TEST_F(PrnthredStalledCupsTest, WhileFollowingTheJob) {
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable Lumetra_QZ"), 0);
  clock_.onSleep = [&](int sleep) {
    // The queue is disabled, so the job is still queued at the first pause, and the stall comes
    // while it is being followed.
    if (sleep == 1) StallAndAbort();
  };
  UsePackage(Bytes(5000), true);
  Run();
  ExpectAbortedAtOnce();
}

TEST_F(PrnthredCupsTest, SchedulerDyingMidJobFailsTheWrite) {
  HookedSpooler spooler([&](int write) {
    // Killing the scheduler at write 300 must turn into a failed write within 20 s, with the
    // dialog closed.
    if (write == 300) ::kill(cups_.Scheduler().Pid(), SIGKILL);
  });
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  UsePackage(Bytes(2000000), true);
  const auto start = std::chrono::steady_clock::now();
  Run();
  EXPECT_EQ(host_.status, kStatusWriteFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(host_.closed);
}

}  // namespace

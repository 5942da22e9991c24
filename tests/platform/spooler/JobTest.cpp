// Raw jobs of the embedded spooler: bytes reaching the port, job records, abort and cancel.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"
#include "tests/support/SpoolJobProcess.h"

namespace spoolertest {
namespace {

using namespace platform;

// Bytes 0..255 repeated: every offset has a known value.
std::string Pattern(size_t size, size_t offset = 0) {
  // Each byte is (absolute position × 7) mod 251, so values run 0..250 and repeat every 251
  // positions; the offset lets a block continue the sequence of the blocks before it. Position 37,
  // for example, gives 259 mod 251 = 8, so a dropped, repeated or reordered byte anywhere changes
  // the compared string.
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + offset) * 7 % 251);
  return bytes;
}

class JobTest : public SpoolerTest {
 protected:
  // Every test of this fixture starts with a printer named Office on LPT1:, whose output the tests
  // read back from PortFile("LPT1.out").
  void SetUp() override { InstallPrinter("Office", "LPT1:"); }

  // A fixed 4096-byte buffer is passed, so the tests read a false result as "the job is no longer
  // in the queue" and then check the last error where it matters.
  bool ReadJob(PrinterHandle handle, uint32_t id, JobInfo2* info) {
    uint32_t needed = 0;
    return spooler().GetJob(handle, id, 4096, &needed, info);
  }
};

// The block sizes straddle the 64 KB port buffer and include empty writes, so the port file must
// equal the plain concatenation whatever way the spooler buffers or flushes them.
TEST_F(JobTest, BytesArriveAtThePortExactlyAndJobsAppend) {
  const PrinterHandle handle = Open("Office");
  // Sizes around the port buffer of 64 KB, an empty write as the last block of a download.
  const std::vector<size_t> blocks = {512, 0, 1, 65535, 65536, 200000, 3, 512, 0};
  std::string expected;
  Start(handle);
  for (const size_t size : blocks) {
    // Passing the bytes already written as the offset makes each block continue the pattern: after
    // 512 and 0 bytes, the 1-byte block holds (513 × 7) mod 251 = 77.
    const std::string block = Pattern(size, expected.size());
    ASSERT_TRUE(Write(handle, block)) << GetLastError();
    expected += block;
  }
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), expected);

  Start(handle);
  ASSERT_TRUE(Write(handle, "second job"));
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  // The second job's bytes follow the first job's bytes, so starting a job appends to the port
  // file instead of truncating it.
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), expected + "second job");
  spooler().ClosePrinter(handle);
}

// The three mappings cover a DOS path under the test root, a POSIX path used as it stands, and a
// target whose folder does not exist.
TEST_F(JobTest, MappedPortsWriteToTheirTargets) {
  MapPort("LPT2:", "C:\\OUT\\lpt2.prn");
  // The existing content shows that a mapped target is appended to, not replaced; the check below
  // expects "before|Lab".
  testsupport::WriteFile(root_.File("OUT/lpt2.prn"), "before|");
  const std::string outside = root_.File("outside-usb.bin");  // a POSIX path
  MapPort("USB001", outside);
  MapPort("COM2:", root_.File("no/such/folder/com2"));
  InstallPrinter("Lab", "LPT2:");
  InstallPrinter("Usb", "USB001");
  InstallPrinter("Broken", "COM2:");

  for (const char* printer : {"Lab", "Usb"}) {
    const PrinterHandle handle = Open(printer);
    Start(handle);
    ASSERT_TRUE(Write(handle, printer)) << GetLastError();
    ASSERT_TRUE(spooler().EndDocPrinter(handle));
    spooler().ClosePrinter(handle);
  }
  EXPECT_EQ(testsupport::ReadFile(root_.File("OUT/lpt2.prn")), "before|Lab");
  EXPECT_EQ(testsupport::ReadFile(outside), "Usb");

  // The job begins to print when it starts: a target that cannot be opened refuses it, and the
  // writes that follow keep failing.
  const PrinterHandle handle = Open("Broken");
  // StartDocPrinter returns the new job id, with 0 meaning failure; the target is opened at this
  // point, so the missing folder shows up here as file-not-found.
  EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "RAW"}), 0u);
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  // Because no job was started, later writes fail with the no-start-doc error instead of repeating
  // the file error.
  EXPECT_FALSE(Write(handle, "lost"));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
  EXPECT_FALSE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);
}

// A job smaller than the port buffer meets the port's failure when it ends.
TEST_F(JobTest, AFailingPortFailsTheJobNoLaterThanItsEnd) {
  // Writes to /dev/full fail with ENOSPC, which the spooler reports as kErrorDiskFull.
  MapPort("LPT1:", "/dev/full");
  const PrinterHandle handle = Open("Office");
  Start(handle);
  // 10000 bytes fit in the port buffer, so the write succeeds and the failure only surfaces when
  // EndDocPrinter flushes the buffer.
  EXPECT_TRUE(Write(handle, Pattern(10000)));
  EXPECT_FALSE(spooler().EndDocPrinter(handle));
  EXPECT_EQ(GetLastError(), kErrorDiskFull);
  Start(handle);
  // 100000 bytes exceed the 65536-byte buffer, so this write must flush and fails at once.
  EXPECT_FALSE(Write(handle, Pattern(100000)));  // more than the buffer: fails at once
  EXPECT_EQ(GetLastError(), kErrorDiskFull);
  spooler().ClosePrinter(handle);
}

TEST_F(JobTest, PortNameWithATrailByteLikeABackslashIsAPlainName) {
  // "表示" in code page 932 is 95 5C 8E A6: its first trail byte is 0x5C.
  const std::string port = "\x95\x5C\x8E\xA6:";
  // The ports list is written so that it holds both LPT1: and the multibyte port name, which lets
  // InstallPrinter accept that port.
  testsupport::WriteFile(root_.File("spool/ports.ini"),
                         "[Ports]\r\nLPT1:=\r\n" + port + "=\r\n\r\n");
  InstallPrinter("Display", port);
  const PrinterHandle handle = Open("Display");
  ASSERT_NE(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "RAW"}), 0u) << GetLastError();
  ASSERT_TRUE(Write(handle, "to the port"));
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);
  // The expected output file name keeps all four bytes of the port name without the colon, so the
  // 0x5C byte was not treated as a path separator.
  EXPECT_EQ(testsupport::ReadFile(PortFile("\x95\x5C\x8E\xA6.out")), "to the port");
}

// The 100000-byte write exceeds the port buffer, so the character device receives real writes both
// during the job and at its end.
TEST_F(JobTest, ACharacterDeviceTakesTheJob) {
  InstallPrinter("Device", "LPT3:");
  MapPort("LPT3:", "/dev/null");
  const PrinterHandle handle = Open("Device");
  Start(handle);
  EXPECT_TRUE(Write(handle, Pattern(100000)));
  EXPECT_TRUE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);
}

// A link planted as the file of an unmapped port refuses the job, and the file it names keeps its
// content; a port that system.ini maps to a link (a device's stable name, say) is opened as
// configured.
TEST_F(JobTest, OnlyAConfiguredTargetIsReachedThroughASymbolicLink) {
  const std::string victim = root_.File("WINDOWS/KESTRUP.INI");
  testsupport::WriteFile(victim, "[KESTRUP.INI]\r\n");
  // The port's own output file is replaced by a link; opening it must not follow the link, so the
  // job is refused with access denied and the linked file stays unchanged.
  ASSERT_EQ(::symlink(victim.c_str(), PortFile("LPT1.out").c_str()), 0);
  const PrinterHandle office = Open("Office");
  EXPECT_EQ(spooler().StartDocPrinter(office, DocInfo1{"Job", "", "RAW"}), 0u);
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  spooler().ClosePrinter(office);
  EXPECT_EQ(testsupport::ReadFile(victim), "[KESTRUP.INI]\r\n");

  const std::string device = root_.File("device.bin");
  testsupport::WriteFile(device, "");
  // Here the link itself is the mapped target, so following it is expected and the bytes land in
  // device.bin.
  ASSERT_EQ(::symlink(device.c_str(), root_.File("lp-by-id").c_str()), 0);
  MapPort("LPT2:", root_.File("lp-by-id"));
  InstallPrinter("Lab", "LPT2:");
  const PrinterHandle lab = Open("Lab");
  Start(lab);
  ASSERT_TRUE(Write(lab, "through the link"));
  ASSERT_TRUE(spooler().EndDocPrinter(lab));
  spooler().ClosePrinter(lab);
  EXPECT_EQ(testsupport::ReadFile(device), "through the link");
}

// The CUPS library is loaded only for the CUPS spooler (this suite never chooses it), so a job
// of the embedded spooler leaves the process without it.
TEST_F(JobTest, TheEmbeddedSpoolerNeverLoadsTheCupsLibrary) {
  const PrinterHandle handle = Open("Office");
  Start(handle);
  ASSERT_TRUE(Write(handle, Pattern(100000)));
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);
  // /proc/self/maps lists every file mapped into this process, so a missing libcups entry means
  // the library was never loaded.
  const std::string maps = testsupport::ReadFile("/proc/self/maps");
  ASSERT_NE(maps.find("libstdc++"), std::string::npos);  // the map lists the loaded libraries
  EXPECT_EQ(maps.find("libcups"), std::string::npos);
}

TEST_F(JobTest, JobRecordWhileWritingAndGoneAfterEnd) {
  const PrinterHandle handle = Open("Office");
  const uint32_t first = Start(handle, "Firmware");
  ASSERT_TRUE(Write(handle, Pattern(1500)));

  JobInfo2 job;
  uint32_t needed = 0;
  // A 104-byte buffer is too small for the record: the call fails, sets insufficient-buffer and
  // reports the real size, which the retry then passes back.
  EXPECT_FALSE(spooler().GetJob(handle, first, 104, &needed, &job));
  EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
  EXPECT_GT(needed, 104u);
  ASSERT_TRUE(spooler().GetJob(handle, first, needed, &needed, &job));
  EXPECT_EQ(job.jobId, first);
  // The printer was free, so the job goes straight to the port and is reported as printing, with
  // size counting the 1500 bytes written so far.
  EXPECT_EQ(job.status, kJobStatusPrinting);
  EXPECT_EQ(job.size, 1500u);
  EXPECT_EQ(job.pagesPrinted, 0u);
  EXPECT_EQ(job.document, "Firmware");
  EXPECT_EQ(job.printerName, "Office");
  EXPECT_EQ(job.dataType, "RAW");

  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  // After EndDocPrinter the record is removed, and a lookup of its id fails with
  // invalid-parameter.
  EXPECT_FALSE(ReadJob(handle, first, &job));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);

  const uint32_t second = Start(handle);
  // Job ids grow from one job to the next, so an id is not reused right after its job ends.
  EXPECT_GT(second, first);
  EXPECT_TRUE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);
}

TEST_F(JobTest, AbortedJobStopsAndLeavesTheQueue) {
  const PrinterHandle handle = Open("Office");
  const uint32_t id = Start(handle);
  ASSERT_TRUE(Write(handle, "sent before the abort"));
  // Aborting ends the job at once; the bytes already passed to the port stay there (checked
  // below).
  ASSERT_TRUE(spooler().AbortPrinter(handle));
  EXPECT_FALSE(Write(handle, "after"));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
  JobInfo2 job;
  EXPECT_FALSE(ReadJob(handle, id, &job));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  // Once aborted, the handle has no job, so EndDocPrinter fails just as a write does.
  EXPECT_FALSE(spooler().EndDocPrinter(handle));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), "sent before the abort");
  spooler().ClosePrinter(handle);
}

TEST_F(JobTest, CancelledJobTakesNoMoreBytes) {
  const PrinterHandle writer = Open("Office");
  const PrinterHandle watcher = Open("Office");
  const uint32_t id = Start(writer);
  ASSERT_TRUE(Write(writer, "head"));
  // 99 is not a job control command; the call fails with invalid-parameter and leaves the job
  // running.
  EXPECT_FALSE(spooler().SetJob(watcher, id, 99));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  // Any handle on the same printer can cancel the job, not only the one that started it.
  ASSERT_TRUE(spooler().SetJob(watcher, id, kJobControlCancel));
  JobInfo2 job;
  EXPECT_FALSE(ReadJob(watcher, id, &job));
  EXPECT_FALSE(Write(writer, "tail"));
  EXPECT_EQ(GetLastError(), kErrorPrintCancelled);
  // The cancelled job is already gone, so a second cancel finds no job with this id.
  EXPECT_FALSE(spooler().SetJob(watcher, id, kJobControlCancel));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  // Unlike after an abort, the writer's EndDocPrinter still succeeds after a cancel, and the port
  // keeps only the bytes sent before it.
  EXPECT_TRUE(spooler().EndDocPrinter(writer));
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), "head");
  spooler().ClosePrinter(writer);
  spooler().ClosePrinter(watcher);
}

TEST_F(JobTest, OnlyRawJobsOnAnOpenPrinter) {
  const PrinterHandle handle = Open("Office");
  // Only RAW data is accepted; a different data type is refused with invalid-datatype and no job
  // starts.
  EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "NT EMF 1.008"}), 0u);
  EXPECT_EQ(GetLastError(), kErrorInvalidDatatype);
  // No data type: the printer's, which is RAW.
  EXPECT_NE(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", ""}), 0u);
  // A handle carries at most one job: a second start while one is open fails with
  // invalid-printer-state.
  EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Again", "", "RAW"}), 0u);
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterState);
  EXPECT_TRUE(spooler().EndDocPrinter(handle));
  spooler().ClosePrinter(handle);

  uint32_t written = 0;
  // After ClosePrinter the handle is invalid for every call, both writes and starting a job.
  EXPECT_FALSE(spooler().WritePrinter(handle, "x", 1, &written));
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
  EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "RAW"}), 0u);
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST_F(JobTest, OutputFileReplacesThePort) {
  testsupport::WriteFile(root_.File("TEMP/job.prn"), "old content that is replaced");
  const PrinterHandle handle = Open("Office");
  // An output file in the document info takes the place of the port: its old content is replaced,
  // and LPT1.out is never created.
  ASSERT_NE(spooler().StartDocPrinter(handle, DocInfo1{"Job", "C:\\TEMP\\job.prn", "RAW"}), 0u);
  ASSERT_TRUE(Write(handle, "to the file"));
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  EXPECT_EQ(testsupport::ReadFile(root_.File("TEMP/job.prn")), "to the file");
  EXPECT_FALSE(testsupport::FileExists(PortFile("LPT1.out")));
  spooler().ClosePrinter(handle);
}

// --- one job at a time per printer ---

TEST_F(JobTest, AJobThatFindsThePrinterBusyWaitsWholeAndFollows) {
  const PrinterHandle first = Open("Office");
  const PrinterHandle second = Open("Office");
  // Writing more than the 65536-byte buffer makes the first job hold the port while the second one
  // starts.
  const std::string head = Pattern(70000);  // more than the port buffer: some reaches the port
  // The second job is spooled, not printed: its record shows spooling with size 512 after the
  // first block, and its bytes are kept in spool/queue/J<id>.SPL.
  const std::string waiting = testsupport::SpoolJobBytes(100000, 5);
  Start(first, "First");
  ASSERT_TRUE(Write(first, head));
  const uint32_t id = Start(second, "Second");
  ASSERT_TRUE(Write(second, waiting.substr(0, 512)));
  JobInfo2 job;
  ASSERT_TRUE(ReadJob(second, id, &job));
  EXPECT_EQ(job.status, kJobStatusSpooling);
  EXPECT_EQ(job.size, 512u);
  ASSERT_TRUE(Write(second, waiting.substr(512)));
  ASSERT_TRUE(spooler().EndDocPrinter(second));

  // It waits: its record stays with its size, no printed bit, no pages; its bytes in spool/.
  ASSERT_TRUE(ReadJob(first, id, &job));
  // Only the printed bit is masked out, because the exact status of a waiting job after its end is
  // not fixed by this test.
  EXPECT_EQ(job.status & kJobStatusPrinted, 0u);
  EXPECT_EQ(job.size, waiting.size());
  EXPECT_EQ(job.pagesPrinted, 0u);
  EXPECT_EQ(job.document, "Second");
  EXPECT_EQ(testsupport::ReadFile(root_.File("spool/queue/J" + std::to_string(id) + ".SPL")),
            waiting);
  // Checking that the first 64 bytes of the waiting job are absent shows that none of it reached
  // the port before the first job ended.
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")).find(waiting.substr(0, 64)),
            std::string::npos);

  ASSERT_TRUE(Write(first, "tail of the first"));
  ASSERT_TRUE(spooler().EndDocPrinter(first));
  // The waiting job is printed after the first job ends, so the test waits for the queue to drain
  // before reading the port and checking that the spool file is deleted.
  ASSERT_TRUE(testsupport::WaitForEmptyQueue());
  EXPECT_FALSE(ReadJob(second, id, &job));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), head + "tail of the first" + waiting);
  EXPECT_FALSE(testsupport::FileExists(root_.File("spool/queue/J" + std::to_string(id) + ".SPL")));
  spooler().ClosePrinter(first);
  spooler().ClosePrinter(second);
}

TEST_F(JobTest, CancellingAWaitingJobRemovesItAndItsSpoolFile) {
  const PrinterHandle first = Open("Office");
  const PrinterHandle second = Open("Office");
  Start(first);
  ASSERT_TRUE(Write(first, "first"));
  const uint32_t id = Start(second);
  ASSERT_TRUE(Write(second, "cancelled while it waits"));
  ASSERT_TRUE(spooler().EndDocPrinter(second));
  const std::string spoolFile = root_.File("spool/queue/J" + std::to_string(id) + ".SPL");
  ASSERT_TRUE(testsupport::FileExists(spoolFile));
  // Any handle on the printer can cancel a queued job; both its record and its spool file go at
  // once, before the first job ends.
  ASSERT_TRUE(spooler().SetJob(first, id, kJobControlCancel));
  JobInfo2 job;
  EXPECT_FALSE(ReadJob(second, id, &job));
  EXPECT_FALSE(testsupport::FileExists(spoolFile));
  ASSERT_TRUE(spooler().EndDocPrinter(first));
  ASSERT_TRUE(testsupport::WaitForEmptyQueue());
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), "first");
  spooler().ClosePrinter(first);
  spooler().ClosePrinter(second);
}

// Two processes that each send 1 MB in 512-byte blocks to one printer at once.
TEST_F(JobTest, JobsOfTwoProcessesReachThePortOneAfterTheOther) {
  // 1 MiB, sent in 512-byte blocks, gives each process many chances to interleave writes if the
  // printer were not held for a whole job.
  constexpr size_t kSize = 1 << 20;
  const std::string a = testsupport::SpoolJobBytes(kSize, 1);
  const std::string b = testsupport::SpoolJobBytes(kSize, 2);
  for (int run = 0; run < 5; ++run) {
    // Each run uses a fresh go file, and the file is created only after both children have
    // started, so a file left by an earlier run cannot release the next pair early.
    const std::string go = root_.File("go" + std::to_string(run));
    const pid_t first = testsupport::StartSpoolJob({"Office", kSize, 1, go, ""});
    const pid_t second = testsupport::StartSpoolJob({"Office", kSize, 2, go, ""});
    testsupport::WriteFile(go, "");
    EXPECT_EQ(testsupport::WaitForSpoolJob(first), 0);
    EXPECT_EQ(testsupport::WaitForSpoolJob(second), 0);
    const std::string port = testsupport::ReadFile(PortFile("LPT1.out"));
    // Either order is allowed, but the two jobs must not be mixed; the port file is removed after
    // each run so that the next run's result stands alone.
    EXPECT_TRUE(port == a + b || port == b + a) << "run " << run << ": jobs mixed at the port";
    ::unlink(PortFile("LPT1.out").c_str());
  }
}

// The process that had the printer is gone mid-job: whoever follows the waiting job carries on.
TEST_F(JobTest, AWaitingJobGoesOnWhenTheProcessAheadIsGone) {
  const std::string hold = root_.File("hold");
  // The child holding the printer writes hold + ".started" once it has the printer and then stays
  // mid-job.
  const pid_t ahead = testsupport::StartSpoolJob({"Office", 100000, 1, "", hold});
  ASSERT_TRUE(testsupport::WaitForFile(hold + ".started"));
  const PrinterHandle handle = Open("Office");
  const uint32_t id = Start(handle);
  ASSERT_TRUE(Write(handle, "behind"));
  ASSERT_TRUE(spooler().EndDocPrinter(handle));
  JobInfo2 job;
  ASSERT_TRUE(ReadJob(handle, id, &job));
  ::kill(ahead, SIGKILL);
  // WaitForSpoolJob returns -1 for a child ended by a signal.
  EXPECT_EQ(testsupport::WaitForSpoolJob(ahead), -1);
  bool left = false;
  // The loop polls up to 3000 × 10 ms, about 30 s, for the waiting job to leave the queue once the
  // process ahead of it is gone.
  for (int poll = 0; poll < 3000 && !left; ++poll) {
    left = !ReadJob(handle, id, &job);
    if (!left) ::usleep(10000);
  }
  EXPECT_TRUE(left);
  const std::string port = testsupport::ReadFile(PortFile("LPT1.out"));
  ASSERT_GE(port.size(), 6u);
  // "behind" is 6 bytes, and it must end the port output, after whatever the killed process had
  // sent.
  EXPECT_EQ(port.substr(port.size() - 6), "behind");
  spooler().ClosePrinter(handle);
}

// The process carrying a queued job dies after a piece of it reached the port and before the
// piece was recorded as printed. Whoever follows the job carries on; its last record is returned.
class CarrierDeathTest : public JobTest {
 protected:
  // The carrier holds the printer, a second job is queued behind it, and writing the hold file
  // lets the carrier go on; with killCarrier set, the test expects it to die while carrying the
  // queued job.
  JobInfo2 QueueBehindADyingCarrier(const std::string& printer, const std::string& bytes) {
    const std::string hold = root_.File("hold");
    SpoolJobOptions ahead{printer, 100000, 1, "", hold};
    ahead.killCarrier = true;
    const pid_t carrier = testsupport::StartSpoolJob(ahead);
    EXPECT_TRUE(testsupport::WaitForFile(hold + ".started"));
    const PrinterHandle handle = Open(printer);
    const uint32_t id = Start(handle);
    EXPECT_TRUE(Write(handle, bytes));
    EXPECT_TRUE(spooler().EndDocPrinter(handle));
    testsupport::WriteFile(hold, "");
    EXPECT_EQ(testsupport::WaitForSpoolJob(carrier), -1) << "the carrier did not die";
    JobInfo2 job, last;
    // The loop keeps the last record it could read, so the caller sees the job's final status
    // before it left the queue; if the first read already fails, a default record is returned.
    for (int poll = 0; poll < 3000 && ReadJob(handle, id, &job); ++poll) {
      last = job;
      ::usleep(10000);
    }
    EXPECT_FALSE(ReadJob(handle, id, &job)) << "the job stays in the queue";
    spooler().ClosePrinter(handle);
    return last;
  }
  using SpoolJobOptions = testsupport::SpoolJobOptions;
};

TEST_F(CarrierDeathTest, AFilePortTellsWhatArrivedAndNoPieceReachesItTwice) {
  const std::string queued = testsupport::SpoolJobBytes(300000, 9);
  const JobInfo2 last = QueueBehindADyingCarrier("Office", queued);
  EXPECT_EQ(last.status & kJobStatusError, 0u);
  const std::string port = testsupport::ReadFile(PortFile("LPT1.out"));
  // The carrier's 100000 bytes plus the queued 300000 bytes add up to exactly 400000, so no piece
  // was written twice after the carrier died.
  EXPECT_EQ(port.size(), 100000 + queued.size());
  EXPECT_TRUE(port == testsupport::SpoolJobBytes(100000, 1) + queued);
}

TEST_F(CarrierDeathTest, ADeviceThatCannotTellFailsTheJobRatherThanResendingAPiece) {
  InstallPrinter("Device", "LPT3:");
  MapPort("LPT3:", "/dev/null");
  const JobInfo2 last = QueueBehindADyingCarrier("Device", testsupport::SpoolJobBytes(300000, 9));
  // /dev/null cannot report how many bytes arrived, so the job is marked printed with an error
  // rather than sending a piece again.
  EXPECT_EQ(last.status, kJobStatusPrinted | kJobStatusError);
}

TEST_F(JobTest, ClosingWithAJobUnderWayEndsIt) {
  PrinterHandle handle = Open("Office");
  const uint32_t id = Start(handle);
  ASSERT_TRUE(Write(handle, "partial"));
  // Closing a handle with a job under way ends that job: its record is gone and the bytes written
  // so far stay on the port.
  ASSERT_TRUE(spooler().ClosePrinter(handle));
  handle = Open("Office");
  JobInfo2 job;
  EXPECT_FALSE(ReadJob(handle, id, &job));
  EXPECT_EQ(testsupport::ReadFile(PortFile("LPT1.out")), "partial");
  spooler().ClosePrinter(handle);
}

}  // namespace
}  // namespace spoolertest

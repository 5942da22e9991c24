// The CUPS spooler against a private scheduler: queues made outside and through the spooler,
// raw jobs and their records, jobs cancelled from outside, a scheduler that stops mid-job.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/spooler/CupsJobRecord.h"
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

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

class CupsSpoolerTest : public SpoolerTest {
 protected:
  PrinterInfo2 Level2(const std::string& name) {
    const PrinterHandle handle = Open(name);
    PrinterInfo2 info;
    uint32_t needed = 0;
    EXPECT_TRUE(spooler().GetPrinter(handle, 0, &needed, &info) ||
                GetLastError() == kErrorInsufficientBuffer);
    EXPECT_TRUE(spooler().GetPrinter(handle, needed, &needed, &info)) << GetLastError();
    spooler().ClosePrinter(handle);
    return info;
  }
  bool Write(PrinterHandle handle, const std::string& bytes) {
    uint32_t written = 0;
    return spooler().WritePrinter(handle, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                  &written);
  }
  JobInfo2 Job(PrinterHandle handle, uint32_t id) {
    JobInfo2 info;
    uint32_t needed = 0;
    EXPECT_TRUE(spooler().GetJob(handle, id, 4096, &needed, &info)) << GetLastError();
    return info;
  }
  // Polls the job as the download worker does until it has ended.
  JobInfo2 JobAtEnd(PrinterHandle handle, uint32_t id) {
    JobInfo2 info;
    for (int tries = 0; tries < 100; ++tries) {
      info = Job(handle, id);
      if ((info.status & (kJobStatusPrinted | kJobStatusDeleting)) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return info;
  }

  testsupport::CupsSpoolerInUse cups_;
};

TEST_F(CupsSpoolerTest, QueuesMadeOutsideAreListedWithTheirFacts) {
  testsupport::PrivateCups& scheduler = cups_.Scheduler();
  scheduler.AddQueue("Parallel", "parallel:/dev/lp1", "-L 'Room 3' -D 'Second floor'");
  scheduler.AddQueue("Network", cups_.Sink().Uri(), "-L '本館' -D 'Line one'");
  ASSERT_EQ(scheduler.Command("lpadmin -d Network"), 0);

  const std::vector<PrinterInfo2> printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 2u);
  const PrinterInfo2 parallel = Level2("Parallel");
  EXPECT_EQ(parallel.portName, "LPT2:");
  EXPECT_EQ(parallel.location, "Room 3");
  EXPECT_EQ(parallel.comment, "Second floor");
  EXPECT_EQ(parallel.driverName, "Local Raw Printer");
  EXPECT_EQ(parallel.attributes & kPrinterAttributeDefault, 0u);

  const PrinterInfo2 network = Level2("network");  // names match without regard to case
  EXPECT_EQ(network.printerName, "Network");
  EXPECT_EQ(network.portName, cups_.Sink().Uri());
  EXPECT_EQ(network.location, Utf8ToCp932("本館"));
  EXPECT_NE(network.attributes & kPrinterAttributeDefault, 0u);
  std::string name;
  ASSERT_TRUE(spooler().GetDefaultPrinter(&name));
  EXPECT_EQ(name, "Network");

  std::vector<PrinterInfo5> defaults;
  uint32_t needed = 0;
  ASSERT_TRUE(spooler().EnumPrinters(kPrinterEnumDefault, 4096, &needed, &defaults));
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(defaults[0].printerName, "Network");
}

TEST_F(CupsSpoolerTest, QueueInstalledHereShowsItsNameDriverAndPort) {
  cups_.RoutePortToSink("LPT1:");
  const std::string name = Utf8ToCp932("ORVELLA Color Lumetra QZ テスト");
  InstallPrinter(name, "LPT1:");
  EXPECT_EQ(cups_.Scheduler().Command("lpstat -v 'ORVELLA_Color_Lumetra_QZ_テスト'"), 0);
  const PrinterInfo2 info = Level2(name);
  EXPECT_EQ(info.printerName, name);
  EXPECT_EQ(info.driverName, kDriver);
  EXPECT_EQ(info.portName, cups_.Sink().Uri());
  EXPECT_EQ(info.devMode, std::vector<uint8_t>(kDevModeSize, 0));
  // Marked as the default printer when added: the scheduler's default now.
  std::string shown;
  ASSERT_TRUE(spooler().GetDefaultPrinter(&shown));
  EXPECT_EQ(shown, name);

  // The same name made again from outside is another queue: its own facts, not the recorded.
  ASSERT_EQ(cups_.Scheduler().Command("lpadmin -x ORVELLA_Color_Lumetra_QZ_テスト"), 0);
  cups_.Scheduler().AddQueue("ORVELLA_Color_Lumetra_QZ_テスト", "parallel:/dev/lp0");
  std::this_thread::sleep_for(CupsSpooler::kFactsLifetime);  // facts read before are forgotten
  const PrinterInfo2 other = Level2(Utf8ToCp932("ORVELLA_Color_Lumetra_QZ_テスト"));
  EXPECT_EQ(other.printerName, "ORVELLA_Color_Lumetra_QZ_" + Utf8ToCp932("テスト"));
  EXPECT_EQ(other.driverName, "Local Raw Printer");
  EXPECT_EQ(other.portName, "LPT1:");
}

TEST_F(CupsSpoolerTest, RawJobReachesThePrinterWholeAndEndsPrinted) {
  cups_.RoutePortToSink("LPT1:");
  InstallPrinter("Office", "LPT1:");
  const PrinterHandle handle = Open("Office");
  const uint32_t id = spooler().StartDocPrinter(handle, DocInfo1{Utf8ToCp932("ﾌｧｰﾑ"), "", "RAW"});
  ASSERT_NE(id, 0u) << GetLastError();
  std::string expected;
  for (const size_t size : {512, 512, 0, 70000, 1, 200000, 512, 0}) {
    const std::string block = Pattern(size);
    ASSERT_TRUE(Write(handle, block)) << GetLastError();
    expected += block;
  }
  ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
  const JobInfo2 job = JobAtEnd(handle, id);
  EXPECT_EQ(job.status, kJobStatusPrinted);
  EXPECT_EQ(job.size, 0u);
  EXPECT_EQ(job.document, Utf8ToCp932("ﾌｧｰﾑ"));
  EXPECT_EQ(job.printerName, "Office");
  const std::vector<std::string> jobs = cups_.Sink().WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], expected);
  spooler().ClosePrinter(handle);
}

}  // namespace
}  // namespace spoolertest

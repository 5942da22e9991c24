// The "Spooler" service state and what the spooler does while it is stopped.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"

namespace spoolertest {
namespace {

using namespace platform;

using ServiceStateTest = SpoolerTest;

// The state lives in spool/services.ini under the fixture's root and is read again on each query,
// so a file written outside the API takes effect without any call to SetSpoolerServiceState.
TEST_F(ServiceStateTest, StateIsKeptInTheServicesFile) {
  // Before anything is stored there is no file, and the service counts as running.
  EXPECT_TRUE(SpoolerServiceRunning());  // no file: running
  ASSERT_TRUE(SetSpoolerServiceState(kServiceStopped));
  EXPECT_FALSE(SpoolerServiceRunning());
  // Stopping leaves a State=1 line in the file.
  EXPECT_NE(testsupport::ReadFile(root_.File("spool/services.ini")).find("State=1"),
            std::string::npos);
  // Another process changing the file is seen too.
  testsupport::WriteFile(root_.File("spool/services.ini"), "[Spooler]\r\nState=4\r\n");
  // The hand-written State=4 line makes the query report running again.
  EXPECT_TRUE(SpoolerServiceRunning());
  // A state value of 2 is refused rather than stored, and the last error says invalid parameter.
  EXPECT_FALSE(SetSpoolerServiceState(2));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
}

// A job is started before the stop so that the per-job calls (GetJob, SetJob, WritePrinter,
// EndDocPrinter, AbortPrinter) have a real id and an open document to act on.
TEST_F(ServiceStateTest, EveryCallFailsWith1722WhileStopped) {
  InstallPrinter("Office");
  const PrinterHandle handle = Open("Office");
  const uint32_t id = spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "RAW"});
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(SetSpoolerServiceState(kServiceStopped));

  uint32_t needed = 0;
  std::vector<PrinterInfo5> printers;
  PrinterInfo2 info;
  JobInfo2 job;
  std::string text;
  PrinterHandle other = 0;
  // A write that fills the port buffer reaches the port and so asks for the service.
  const std::string block(PortOutput::kPortBufferSize, 'x');
  uint32_t written = 0;
  // Each call is paired with its name so that a failed expectation names the call that did not
  // refuse.
  struct Case {
    const char* name;
    std::function<bool()> call;
  } cases[] = {
      {"EnumPrinters",
       [&] { return spooler().EnumPrinters(kPrinterEnumLocal, 4096, &needed, &printers); }},
      {"OpenPrinter", [&] { return spooler().OpenPrinter("Office", &other); }},
      {"GetPrinter", [&] { return spooler().GetPrinter(handle, 4096, &needed, &info); }},
      {"SetPrinter", [&] { return spooler().SetPrinter(handle, PrinterDescription("Office")); }},
      {"AddPrinter", [&] { return spooler().AddPrinter(PrinterDescription("Other")) != 0; }},
      {"AddPrinterDriver",
       [&] { return spooler().AddPrinterDriver(3, DriverDescription("Other")); }},
      {"AddMonitor",
       [&] {
         return spooler().AddMonitor({"M", "", "M.DLL"});
       }},
      {"GetPrinterDriverDirectory",
       [&] { return spooler().GetPrinterDriverDirectory("", 260, &needed, &text); }},
      {"DocumentProperties",
       [&] { return spooler().DocumentProperties(handle, "Office", nullptr, nullptr, 0) >= 0; }},
      {"StartDocPrinter",
       [&] {
         return spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "RAW"}) != 0;
       }},
      {"GetJob", [&] { return spooler().GetJob(handle, id, 4096, &needed, &job); }},
      {"SetJob", [&] { return spooler().SetJob(handle, id, kJobControlCancel); }},
      {"WritePrinter",
       [&] {
         return spooler().WritePrinter(handle, block.data(), static_cast<uint32_t>(block.size()),
                                       &written);
       }},
      {"EndDocPrinter", [&] { return spooler().EndDocPrinter(handle); }},
      {"AbortPrinter", [&] { return spooler().AbortPrinter(handle); }},
      {"GetDefaultPrinter", [&] { return spooler().GetDefaultPrinter(&text); }},
      {"SetDefaultPrinter", [&] { return spooler().SetDefaultPrinter("Office"); }},
  };
  // The last error is cleared before each call, so a call that fails without setting an error
  // cannot pass on the value left by the previous case.
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), kRpcServerUnavailable) << c.name;
  }

  // None of the refused calls ended or aborted the job, so once the service runs again the job is
  // still open on the handle and EndDocPrinter succeeds.
  ASSERT_TRUE(SetSpoolerServiceState(kServiceRunning));
  EXPECT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
  EXPECT_TRUE(spooler().ClosePrinter(handle));
}

}  // namespace
}  // namespace spoolertest

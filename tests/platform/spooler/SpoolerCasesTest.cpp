// One table of spooler cases that the embedded spooler and the CUPS spooler (against a private
// scheduler) both pass: what the programs rely on, whichever backend serves them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestPrinters.h"

namespace spoolertest {
namespace {

using namespace platform;

// Fills `size` bytes with ((i + offset) * 7) % 251. Passing the count of bytes already written as
// offset continues one unbroken sequence across blocks; for example, Pattern(2, 1) gives the bytes
// 7 and 14.
std::string Pattern(size_t size, size_t offset = 0) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + offset) * 7 % 251);
  return bytes;
}

// The forward declaration lets Case hold a function that takes the fixture before the fixture is
// defined.
class SpoolerCase;
struct Case {
  const char* name;
  std::function<void(SpoolerCase&)> run;
};
// gtest prints a parameter through PrintTo, so a failing case shows its name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each instance gets a (backend, case) pair, so every case body runs once on the embedded spooler
// and once with CUPS in use.
class SpoolerCase : public SpoolerTest,
                    public ::testing::WithParamInterface<std::tuple<const char*, Case>> {
 protected:
  void SetUp() override {
    // Only the "cups" backend creates cups_. For "embedded" it stays null, and AddPrinter,
    // Received and some cases branch on that.
    if (std::string(std::get<0>(GetParam())) == "cups") {
      cups_ = std::make_unique<testsupport::CupsSpoolerInUse>();
    }
  }

 public:
  using SpoolerTest::Open;
  using SpoolerTest::PrinterDescription;
  using SpoolerTest::Start;
  using SpoolerTest::Write;

  // A printer whose jobs can be read back: on a port file, or routed to the socket printer.
  void AddPrinter(const std::string& name, const std::string& port = "LPT1:") {
    // With CUPS, the port is routed to the socket sink before the printer is added, so the jobs
    // printed through it can be read back.
    if (cups_) cups_->RoutePortToSink(port);
    InstallPrinter(name, port);
  }
  // The bytes the printer on LPT1: received in `jobs` jobs.
  std::string Received(size_t jobs) {
    // The embedded spooler's LPT1: output is read from the port file under the root. With CUPS,
    // the sink is waited on until `jobs` jobs have arrived, and their bytes are joined in the
    // order WaitForJobs returns them.
    if (!cups_) return testsupport::ReadFile(PortFile("LPT1.out"));
    std::string all;
    for (const std::string& job : cups_->Sink().WaitForJobs(jobs)) all += job;
    return all;
  }
  // Opening with explicit defaults lets desiredAccess be raised, e.g. to kPrinterAllAccess for
  // SetPrinter and DeletePrinter, which a handle from plain Open is refused (see
  // ChangesNeedTheirAccess).
  PrinterHandle OpenWith(const std::string& name, uint32_t access) {
    PrinterDefaults defaults;
    defaults.desiredAccess = access;
    PrinterHandle handle = 0;
    EXPECT_TRUE(spooler().OpenPrinter(name, &handle, &defaults)) << GetLastError();
    return handle;
  }
  PrinterInfo2 Level2(PrinterHandle handle) {
    PrinterInfo2 info;
    uint32_t needed = 0;
    // A 65536-byte buffer is passed so that the call is not expected to fail for size.
    EXPECT_TRUE(spooler().GetPrinter(handle, 65536, &needed, &info)) << GetLastError();
    return info;
  }
  std::vector<PrinterInfo2> Listed(uint32_t flags = kPrinterEnumLocal) {
    std::vector<PrinterInfo2> printers;
    uint32_t needed = 0;
    // A buffer of 1 << 20 bytes is passed so that the whole listing is expected to fit in one
    // call.
    EXPECT_TRUE(spooler().EnumPrinters(flags, 1 << 20, &needed, &printers)) << GetLastError();
    return printers;
  }
  // Follows the job as the download worker does: true once it has left the queue or is printed.
  bool EndsPrinted(PrinterHandle handle, uint32_t id) {
    // Polls at most 200 times, 50 ms apart, so about 10 seconds. An invalid-parameter error means
    // the job has left the queue and counts as printed. Once a printed, deleting or error bit
    // shows, only a status exactly equal to printed counts. Any other failure, or running out of
    // tries, returns false.
    for (int tries = 0; tries < 200; ++tries) {
      JobInfo2 job;
      uint32_t needed = 0;
      if (!spooler().GetJob(handle, id, 4096, &needed, &job)) {
        return GetLastError() == kErrorInvalidParameter;
      }
      if ((job.status & (kJobStatusPrinted | kJobStatusDeleting | kJobStatusError)) != 0) {
        return job.status == kJobStatusPrinted;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // True when the job is gone or reads as being deleted: it will not be printed.
  bool EndedUnprinted(PrinterHandle handle, uint32_t id) {
    // Checks once, without waiting: the job must already be gone, or it must show deleting without
    // printed.
    JobInfo2 job;
    uint32_t needed = 0;
    if (!spooler().GetJob(handle, id, 4096, &needed, &job)) {
      return GetLastError() == kErrorInvalidParameter;
    }
    return (job.status & kJobStatusDeleting) != 0 && (job.status & kJobStatusPrinted) == 0;
  }

  std::unique_ptr<testsupport::CupsSpoolerInUse> cups_;
};

// Each case runs against both backends, so only behaviour that both share is asserted.
const Case kCases[] = {
    {"UnknownPrinterCannotBeOpened",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       PrinterHandle handle = 0;
       // Both an unknown name and the empty name fail with invalid printer name and leave the
       // handle at 0.
       for (const char* name : {"Nobody", ""}) {
         EXPECT_FALSE(spooler().OpenPrinter(name, &handle)) << name;
         EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName) << name;
         EXPECT_EQ(handle, 0u);
       }
     }},
    {"PrintersAreListedWithTheirFacts",
     [](SpoolerCase& t) {
       t.AddPrinter("Office", "LPT1:");
       PrinterInfo2 lab = t.PrinterDescription("Lab", "LPT2:");
       lab.comment = Utf8ToCp932("ｶﾗｰ 2F");
       lab.location = "Room 12";
       // Lab is added directly with AddPrinter rather than through t.AddPrinter, so its port has
       // to be routed to the sink here.
       if (t.cups_) t.cups_->RoutePortToSink("LPT2:");
       const PrinterHandle added = spooler().AddPrinter(lab);
       ASSERT_NE(added, 0u) << GetLastError();
       spooler().ClosePrinter(added);

       std::vector<PrinterInfo5> level5;
       uint32_t needed = 0;
       // A 20-byte buffer is too small: the call fails with insufficient buffer, and needed comes
       // back larger than two fixed-size records. Passing needed back in then lets the call
       // succeed.
       EXPECT_FALSE(spooler().EnumPrinters(kPrinterEnumLocal, 20, &needed, &level5));
       EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
       EXPECT_GT(needed, 2 * kPrinterInfo5Size);
       ASSERT_TRUE(spooler().EnumPrinters(kPrinterEnumLocal, needed, &needed, &level5));
       ASSERT_EQ(level5.size(), 2u);
       const std::vector<PrinterInfo2> printers = t.Listed();
       ASSERT_EQ(printers.size(), 2u);
       // The listing order is not asserted, so Lab is picked out by name.
       const PrinterInfo2& shown = printers[0].printerName == "Lab" ? printers[0] : printers[1];
       EXPECT_EQ(shown.printerName, "Lab");
       EXPECT_EQ(shown.driverName, kDriver);
       EXPECT_EQ(shown.comment, lab.comment);
       EXPECT_EQ(shown.location, "Room 12");
       EXPECT_EQ(shown.printProcessor, "WinPrint");
       EXPECT_EQ(shown.dataType, "RAW");
       EXPECT_NE(shown.attributes & kPrinterAttributeLocal, 0u);
     }},
    {"InstallationIsChecked",
     [](SpoolerCase& t) {
       // "Office" is installed first, so the lowercase "office" in the first row collides with it:
       // names compare without case.
       t.AddPrinter("Office");
       const struct {
         const char* what;
         std::function<void(PrinterInfo2&)> change;
         uint32_t error;
       } refused[] = {
           {"existing name", [](PrinterInfo2& i) { i.printerName = "office"; },
            kErrorPrinterAlreadyExists},
           {"name with a comma", [](PrinterInfo2& i) { i.printerName = "A,B"; },
            kErrorInvalidPrinterName},
           {"unknown driver", [](PrinterInfo2& i) { i.driverName = "No Driver"; },
            kErrorUnknownPrinterDriver},
           {"unknown port", [](PrinterInfo2& i) { i.portName = "NOPORT"; }, kErrorUnknownPort},
           {"unknown processor", [](PrinterInfo2& i) { i.printProcessor = "Other"; },
            kErrorUnknownPrintProcessor},
       };
       // Each row changes one field of an otherwise valid description. AddPrinter must return 0
       // with that row's error, and the final count shows that none was added.
       for (const auto& r : refused) {
         PrinterInfo2 info = t.PrinterDescription("Second");
         r.change(info);
         EXPECT_EQ(spooler().AddPrinter(info), 0u) << r.what;
         EXPECT_EQ(GetLastError(), r.error) << r.what;
       }
       EXPECT_EQ(t.Listed().size(), 1u);
     }},
    {"RawJobBytesArriveExactly",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle handle = t.Open("Office");
       std::string expected;
       t.Start(handle);
       // The sizes include zero-length writes and writes just below, at and above 65536. The
       // offset keeps the pattern continuous, so any lost, repeated or reordered byte changes the
       // result.
       for (const size_t size : {512, 0, 1, 65535, 65536, 200000, 3, 512, 0}) {
         const std::string block = Pattern(size, expected.size());
         ASSERT_TRUE(t.Write(handle, block)) << GetLastError();
         expected += block;
       }
       ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
       // A second job on the same handle checks that the jobs arrive back to back in order; with
       // CUPS, Received(2) waits for both.
       t.Start(handle);
       ASSERT_TRUE(t.Write(handle, "second job"));
       ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
       EXPECT_EQ(t.Received(2), expected + "second job");
       spooler().ClosePrinter(handle);
     }},
    {"FinishedJobEndsPrintedOrLeavesTheQueue",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle handle = t.Open("Office");
       const uint32_t id = t.Start(handle, "Firmware");
       ASSERT_TRUE(t.Write(handle, Pattern(3000)));
       JobInfo2 job;
       uint32_t needed = 0;
       // 104 bytes is too small for this job record, so the call fails and sets needed, which the
       // next call passes back as the buffer size.
       EXPECT_FALSE(spooler().GetJob(handle, id, 104, &needed, &job));
       EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
       ASSERT_TRUE(spooler().GetJob(handle, id, needed, &needed, &job)) << GetLastError();
       EXPECT_EQ(job.jobId, id);
       EXPECT_EQ(job.printerName, "Office");
       // While the document is still open, the job is neither printed nor being deleted.
       EXPECT_EQ(job.status & (kJobStatusPrinted | kJobStatusDeleting), 0u);
       ASSERT_TRUE(spooler().EndDocPrinter(handle)) << GetLastError();
       EXPECT_TRUE(t.EndsPrinted(handle, id));
       EXPECT_EQ(t.Received(1), Pattern(3000));
       const uint32_t next = t.Start(handle);
       // A job started later gets a larger id. That job is then aborted so that none is left open
       // when the handle closes.
       EXPECT_GT(next, id);
       spooler().AbortPrinter(handle);
       spooler().ClosePrinter(handle);
     }},
    {"AbortedJobTakesNoMoreWrites",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle handle = t.Open("Office");
       const uint32_t id = t.Start(handle);
       ASSERT_TRUE(t.Write(handle, "before the abort"));
       ASSERT_TRUE(spooler().AbortPrinter(handle));
       // After AbortPrinter the handle has no open document, so both the write and EndDocPrinter
       // fail with kErrorSplNoStartDoc.
       EXPECT_FALSE(t.Write(handle, "after"));
       EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
       EXPECT_FALSE(spooler().EndDocPrinter(handle));
       EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
       EXPECT_TRUE(t.EndedUnprinted(handle, id));
       spooler().ClosePrinter(handle);
     }},
    {"CancelledJobTakesNoMoreBytes",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle writer = t.Open("Office");
       // The job is cancelled through a second handle on the same printer, so SetJob acts on the
       // job itself, and the writer's next write fails with kErrorPrintCancelled.
       const PrinterHandle watcher = t.Open("Office");
       const uint32_t id = t.Start(writer);
       ASSERT_TRUE(t.Write(writer, "head"));
       // 99 is not an accepted job command; it is refused with invalid parameter and leaves the
       // job running.
       EXPECT_FALSE(spooler().SetJob(watcher, id, 99));
       EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
       ASSERT_TRUE(spooler().SetJob(watcher, id, kJobControlCancel)) << GetLastError();
       EXPECT_FALSE(t.Write(writer, "tail"));
       EXPECT_EQ(GetLastError(), kErrorPrintCancelled);
       EXPECT_TRUE(t.EndedUnprinted(watcher, id));
       // A second cancel of the same job fails with invalid parameter.
       EXPECT_FALSE(spooler().SetJob(watcher, id, kJobControlCancel));
       EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
       spooler().ClosePrinter(writer);
       spooler().ClosePrinter(watcher);
     }},
    {"OnlyRawJobsAndOneAtATimePerHandle",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle handle = t.Open("Office");
       // Only raw data is taken: the "NT EMF 1.008" data type is refused, while an empty data type
       // is accepted and starts a job.
       EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", "NT EMF 1.008"}), 0u);
       EXPECT_EQ(GetLastError(), kErrorInvalidDatatype);
       EXPECT_NE(spooler().StartDocPrinter(handle, DocInfo1{"Job", "", ""}), 0u);
       // A second StartDocPrinter while a job is open on the handle fails with invalid printer
       // state.
       EXPECT_EQ(spooler().StartDocPrinter(handle, DocInfo1{"Again", "", "RAW"}), 0u);
       EXPECT_EQ(GetLastError(), kErrorInvalidPrinterState);
       EXPECT_TRUE(spooler().EndDocPrinter(handle));
       ASSERT_TRUE(spooler().ClosePrinter(handle));
       // After ClosePrinter the old handle value is dead, so both writes and queries fail with
       // invalid handle.
       uint32_t written = 0;
       EXPECT_FALSE(spooler().WritePrinter(handle, "x", 1, &written));
       EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
       PrinterInfo2 info;
       uint32_t needed = 0;
       EXPECT_FALSE(spooler().GetPrinter(handle, 4096, &needed, &info));
       EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
     }},
    {"DefaultPrinterIsSetAndRead",
     [](SpoolerCase& t) {
       t.AddPrinter("Office", "LPT1:");
       t.AddPrinter("Lab", "LPT2:");
       // SetDefaultPrinter finds the printer without regard to case, and GetDefaultPrinter returns
       // the name as installed, "Lab".
       ASSERT_TRUE(spooler().SetDefaultPrinter("lab")) << GetLastError();
       std::string name;
       ASSERT_TRUE(spooler().GetDefaultPrinter(&name));
       EXPECT_EQ(name, "Lab");
       const std::vector<PrinterInfo2> defaults = t.Listed(kPrinterEnumDefault);
       ASSERT_EQ(defaults.size(), 1u);
       EXPECT_EQ(defaults[0].printerName, "Lab");
       EXPECT_NE(defaults[0].attributes & kPrinterAttributeDefault, 0u);
       // rfind at position 0 checks that the stored default entry begins with "Lab,WinPrint,".
       EXPECT_EQ(testsupport::DefaultPrinterEntry().rfind("Lab,WinPrint,", 0), 0u);
       EXPECT_FALSE(spooler().SetDefaultPrinter("Nobody"));
       EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
     }},
    {"ChangesNeedTheirAccess",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       // A handle from plain Open may read the printer but neither change nor delete it; both
       // attempts fail with access denied.
       const PrinterHandle user = t.Open("Office");
       const PrinterInfo2 info = t.Level2(user);
       EXPECT_FALSE(spooler().SetPrinter(user, info, 0));
       EXPECT_EQ(GetLastError(), kErrorAccessDenied);
       EXPECT_FALSE(spooler().DeletePrinter(user));
       EXPECT_EQ(GetLastError(), kErrorAccessDenied);
       spooler().ClosePrinter(user);
     }},
    {"SetPrinterChangesTheFacts",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       // Changing the printer needs a handle opened with kPrinterAllAccess.
       const PrinterHandle admin = t.OpenWith("Office", kPrinterAllAccess);
       PrinterInfo2 info = t.Level2(admin);
       info.comment = "Changed";
       info.location = Utf8ToCp932("別館");
       // The device mode is replaced with DefaultDevMode and read back through both GetPrinter and
       // DocumentProperties, while the port must stay the same.
       info.devMode = DefaultDevMode("Office");
       info.attributes |= kPrinterAttributeEnableBidi;
       ASSERT_TRUE(spooler().SetPrinter(admin, info, 0)) << GetLastError();
       const PrinterInfo2 read = t.Level2(admin);
       EXPECT_EQ(read.comment, "Changed");
       EXPECT_EQ(read.location, info.location);
       EXPECT_EQ(read.devMode, info.devMode);
       EXPECT_NE(read.attributes & kPrinterAttributeEnableBidi, 0u);
       EXPECT_EQ(read.portName, info.portName);
       std::vector<uint8_t> devMode;
       EXPECT_EQ(spooler().DocumentProperties(admin, "Office", &devMode, nullptr, kDmOutBuffer),
                 kIdOk);
       EXPECT_EQ(devMode, info.devMode);
       spooler().ClosePrinter(admin);
     }},
    {"DeletedPrinterIsGone",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       // The printer is made the default first, so deleting it must also clear the stored default
       // entry, which is checked at the end.
       ASSERT_TRUE(spooler().SetDefaultPrinter("Office"));
       const PrinterHandle admin = t.OpenWith("Office", kPrinterAllAccess);
       ASSERT_TRUE(spooler().DeletePrinter(admin)) << GetLastError();
       spooler().ClosePrinter(admin);
       EXPECT_TRUE(t.Listed().empty());
       PrinterHandle handle = 0;
       EXPECT_FALSE(spooler().OpenPrinter("Office", &handle));
       EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
       EXPECT_EQ(testsupport::DefaultPrinterEntry(), "");
     }},
    {"NameWithBlanksAndDoubleByteCharacters",
     [](SpoolerCase& t) {
       // The name mixes spaces with converted double-byte text. It must survive listing, Level2,
       // opening and use as the document name.
       const std::string name = Utf8ToCp932("ﾃｽﾄ 表示 プリンタ");
       t.AddPrinter(name);
       const std::vector<PrinterInfo2> printers = t.Listed();
       ASSERT_EQ(printers.size(), 1u);
       EXPECT_EQ(printers[0].printerName, name);
       const PrinterHandle handle = t.Open(name);
       EXPECT_EQ(t.Level2(handle).printerName, name);
       t.Start(handle, name);
       ASSERT_TRUE(t.Write(handle, "to the printer"));
       ASSERT_TRUE(spooler().EndDocPrinter(handle));
       EXPECT_EQ(t.Received(1), "to the printer");
       spooler().ClosePrinter(handle);
     }},
    {"DeviceModeOfAPrinterWithoutOne",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       const PrinterHandle handle = t.Open("Office");
       // Called with no output buffer, DocumentProperties returns the device-mode size; with
       // kDmOutBuffer it fills the vector and returns kIdOk. Both must match DefaultDevMode.
       EXPECT_EQ(spooler().DocumentProperties(handle, "Office", nullptr, nullptr, 0),
                 static_cast<int32_t>(DefaultDevMode("Office").size()));
       std::vector<uint8_t> devMode;
       EXPECT_EQ(spooler().DocumentProperties(handle, "Office", &devMode, nullptr, kDmOutBuffer),
                 kIdOk);
       EXPECT_EQ(devMode, DefaultDevMode("Office"));
       spooler().ClosePrinter(handle);
     }},
    {"StoppedServiceRefusesCalls",
     [](SpoolerCase& t) {
       t.AddPrinter("Office");
       // On the CUPS backend too, a stopped service refuses OpenPrinter and EnumPrinters. Once the
       // service runs again, the printer is still listed.
       ASSERT_TRUE(SetSpoolerServiceState(kServiceStopped));
       PrinterHandle handle = 0;
       EXPECT_FALSE(spooler().OpenPrinter("Office", &handle));
       EXPECT_EQ(GetLastError(), kRpcServerUnavailable);
       std::vector<PrinterInfo5> printers;
       uint32_t needed = 0;
       EXPECT_FALSE(spooler().EnumPrinters(kPrinterEnumLocal, 4096, &needed, &printers));
       EXPECT_EQ(GetLastError(), kRpcServerUnavailable);
       ASSERT_TRUE(SetSpoolerServiceState(kServiceRunning));
       EXPECT_EQ(t.Listed().size(), 1u);
     }},
};

// Runs the selected case body on this fixture instance.
TEST_P(SpoolerCase, Behaves) { std::get<1>(GetParam()).run(*this); }

// Combine yields every backend and case pair, and the name generator joins the two parts, e.g.
// "cups_RawJobBytesArriveExactly".
INSTANTIATE_TEST_SUITE_P(Backends, SpoolerCase,
                         ::testing::Combine(::testing::Values("embedded", "cups"),
                                            ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, Case>>& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace spoolertest

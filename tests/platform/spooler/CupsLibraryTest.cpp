// The CUPS client library behind its table: looked up whole or counted unavailable, and never
// standing in for libcups in the process.
#include "platform/spooler/CupsLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerSelection.h"
#include "tests/support/TempRoot.h"

namespace {

using namespace platform;

TEST(CupsLibraryTest, TheTableIsWholeOnlyFromALibraryWithEveryFunction) {
  void* const libcups = ::dlopen(QZ_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(libcups, nullptr) << ::dlerror();
  const cups::Functions whole = cups::LookUp(libcups);
  EXPECT_TRUE(whole.Complete());
  EXPECT_EQ(reinterpret_cast<void*>(whole.cupsDoRequest), ::dlsym(libcups, "cupsDoRequest"));

  // A library with none of them, and one with all but one.
  void* const other = ::dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(other, nullptr) << ::dlerror();
  EXPECT_FALSE(cups::LookUp(other).Complete());
  cups::Functions lacking = whole;
  lacking.httpSetTimeout = nullptr;
  EXPECT_FALSE(lacking.Complete());
}

// Another library in the process that calls libcups reaches libcups itself: no program of the
// suite defines one of its functions.
TEST(CupsLibraryTest, TheProcessDefinesNoFunctionOfTheLibrary) {
  for (const char* name : {"ippNew", "httpConnect2", "cupsDoRequest", "cupsServer"}) {
    SCOPED_TRACE(name);
    void* const symbol = ::dlsym(RTLD_DEFAULT, name);
    if (symbol == nullptr) continue;  // nothing in the process links libcups
    Dl_info where{};
    ASSERT_NE(::dladdr(symbol, &where), 0);
    EXPECT_NE(std::string(where.dli_fname).find("libcups"), std::string::npos) << where.dli_fname;
  }
}

// Without the library's functions the CUPS spooler answers every call as if no scheduler
// answered, and auto takes the embedded spooler. The table is the process's once made, so each
// case runs in a process of its own.
TEST(CupsLibraryDeathTest, ALibraryThatLacksFunctionsFailsCallsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempRoot root;
  const auto checks = [](const char* backend) {
    cups::UseLibraryForTesting("libm.so.6");
    ::setenv("QZ_SPOOLER_BACKEND", backend, 1);
    if (CupsLibraryAvailable()) ::_exit(10);
    if (std::string(backend) == "auto") {
      ::_exit(ActiveSpoolerBackend() == SpoolerBackend::kEmbedded ? 0 : 11);
    }
    uint32_t needed = 0;
    std::vector<PrinterInfo2> printers;
    if (spooler().EnumPrinters(kPrinterEnumLocal, 0, &needed, &printers)) ::_exit(12);
    if (GetLastError() != kRpcServerUnavailable) ::_exit(13);
    PrinterHandle handle = 0;
    if (spooler().OpenPrinter("Office", &handle, nullptr)) ::_exit(14);
    if (GetLastError() != kRpcServerUnavailable) ::_exit(15);
    ::_exit(0);
  };
  EXPECT_EXIT(checks("cups"), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(checks("auto"), ::testing::ExitedWithCode(0), "");
}

}  // namespace

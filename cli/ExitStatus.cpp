/*
 * Turns a download status code into the exit status qzutil returns, with one case per known status
 * so that each fits in the eight bits an exit status has.
 */
#include "cli/ExitStatus.h"

#include "updater/core/DownloadWorker.h"
#include "updater/core/FirmwarePackage.h"

using namespace updater;

namespace cli {

int ExitStatusOfDownload(uint16_t status) {
  switch (status) {
    case kStatusSuccess:
      return kExitSuccess;
    case kStatusOpenFailed:
      return kExitPackageNotOpened;
    case kStatusTempFileFailed:
      return kExitTemporaryFile;
    case kStatusDataFileMissing:
      return kExitDataFileMissing;
    case kStatusTooLarge:
      return kExitTooLarge;
    case kStatusPrinterOpenFailed:
      return kExitPrinterNotOpened;
    case kStatusWriteFailed:
      return kExitWriteFailed;
    case kStatusPrintedWithErrors:
      return kExitPrintedWithErrors;
    case kStatusNotFirmware:
      return kExitNotFirmware;
    case kStatusAborted:
      return kExitAborted;
    // Any code without a case of its own lands here, for example 49, which is 17 and 32 set
    // together.
    default:
      return kExitOtherStatus;
  }
}

}  // namespace cli

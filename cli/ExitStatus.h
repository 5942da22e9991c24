// The exit statuses of qzutil, one small number per outcome. A failure never exits with 0.
// zentil32-run uses the same numbers for the outcomes it shares (2, 16, 20, 24): the suite has
// one table.
//
// The download status codes (up to 4096) do not fit the eight bits of an exit status, so each
// has a number of its own here; the man page (cli/qzutil.1) lists the same table. When a
// command reports several results (a download to several printers in turn), it exits with the
// number of the first result that failed; a download run with --jobs or --all exits with 19 when
// any printer failed, 11 when Ctrl-C aborted it.
//
//    0  success
//    2  usage error: an unknown subcommand or option, a missing or extra argument, a value that is
//       not what the option takes (install: a queue name or device URI that is none)
//    3  status 17: the package file could not be opened
//    4  status 18: a temporary file could not be made or written, or an expansion failed
//    5  status 19: the data file that the package names does not exist
//    6  status 20: the data is too large for the download command's length (refused)
//    7  status 32: the printer queue could not be opened
//    8  status 33: writing to the spooler failed
//    9  status 34: the job was reported as printed, but with other status bits set
//   10  status 64: the file is not a firmware package (refused without --force)
//   11  status 4096: the download was aborted (Ctrl-C)
//   12  any other download status code
//   13  no printer queue of that name
//   14  the download was refused because of a warning about the printer (use --force)
//   15  an output file could not be written
//   16  QZ_SPOOLER_BACKEND or system.ini [Spooler] Backend does not name a spooler backend
//   17  the CUPS spooler is chosen (Backend=cups, --server, QUEUE@HOST) and no scheduler responds
//   18  download: the queue is stopped or rejects jobs (nothing was sent)
//   19  download with --jobs or --all: some printers failed (each printer's result tells how)
//   20  install (zentil32-run Make32Printer): the printer could not be installed
//   21  register: a value refused by the wizard's rules
//   22  register or pattern: a printer the wizard would not offer (use --force)
//   23  register or pattern: the job did not reach the printer
//   24  install, zentil32-run: the setup library could not be loaded, or it lacks the export
//   25  pattern, register, install: interrupted (Ctrl-C) before anything was sent or installed
//   26  install: a queue with the name given by --queue already exists
//   27  install: the spooler refused the device URI --device-uri gives
//   70  internal error
#pragma once

#include <cstdint>

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPackageNotOpened = 3;
inline constexpr int kExitTemporaryFile = 4;
inline constexpr int kExitDataFileMissing = 5;
inline constexpr int kExitTooLarge = 6;
inline constexpr int kExitPrinterNotOpened = 7;
inline constexpr int kExitWriteFailed = 8;
inline constexpr int kExitPrintedWithErrors = 9;
inline constexpr int kExitNotFirmware = 10;
inline constexpr int kExitAborted = 11;
inline constexpr int kExitOtherStatus = 12;
inline constexpr int kExitUnknownPrinter = 13;
inline constexpr int kExitWarningRefused = 14;
inline constexpr int kExitOutputNotWritten = 15;
inline constexpr int kExitUnknownBackend = 16;
inline constexpr int kExitNoScheduler = 17;
inline constexpr int kExitQueueNotReady = 18;
inline constexpr int kExitSomeFailed = 19;
inline constexpr int kExitInstallFailed = 20;
inline constexpr int kExitValueRefused = 21;
inline constexpr int kExitPrinterRefused = 22;
inline constexpr int kExitJobFailed = 23;
inline constexpr int kExitSetupLibraryMissing = 24;
inline constexpr int kExitInterrupted = 25;
inline constexpr int kExitQueueNameTaken = 26;
inline constexpr int kExitDeviceRefused = 27;
inline constexpr int kExitInternalError = 70;

// The exit status of a download status code (status 0 gives kExitSuccess).
int ExitStatusOfDownload(uint16_t status);

// Collects the results of one command: the exit status is that of the first failure.
class ExitStatus {
 public:
  void Add(int status) {
    if (value_ == kExitSuccess) value_ = status;
  }
  int Value() const { return value_; }

 private:
  int value_ = kExitSuccess;
};

}  // namespace cli

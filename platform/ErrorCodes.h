// Error numbers of the original platform that the services produce and the programs test.
#pragma once

#include <cstdint>

namespace platform {

// ErrorFromErrno never returns this; it is what SetLastError records for an operation that
// succeeded.
inline constexpr uint32_t kErrorSuccess = 0;
// ErrorFromErrno maps ENOENT here.
inline constexpr uint32_t kErrorFileNotFound = 2;
// ErrorFromErrno maps ENOTDIR here.
inline constexpr uint32_t kErrorPathNotFound = 3;
// ErrorFromErrno maps EACCES, EPERM, EROFS, EISDIR and ELOOP here.
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
// ErrorFromErrno maps ENOMEM here.
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNotSameDevice = 17;
// ErrorFromErrno falls back on this for every errno it does not name.
inline constexpr uint32_t kErrorWriteFault = 29;
inline constexpr uint32_t kErrorReadFault = 30;
// ErrorFromErrno maps EBUSY and ETXTBSY here.
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorHandleEof = 38;
// ErrorFromErrno maps EEXIST to this number, never to kErrorAlreadyExists (183).
inline constexpr uint32_t kErrorFileExists = 80;
// FileProfile::WriteString fails with this when a section, key or value holds a line break.
inline constexpr uint32_t kErrorInvalidParameter = 87;
// ErrorFromErrno maps ENOSPC, EDQUOT and EFBIG here; WriteAll sets ENOSPC for a write that takes
// nothing.
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorCallNotImplemented = 120;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
// ErrorFromErrno maps ENAMETOOLONG here.
inline constexpr uint32_t kErrorInvalidName = 123;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorNoMoreItems = 259;
inline constexpr uint32_t kErrorDirectory = 267;
inline constexpr uint32_t kErrorInvalidFlags = 1004;
inline constexpr uint32_t kErrorInvalidServiceControl = 1052;
inline constexpr uint32_t kErrorServiceRequestTimeout = 1053;
inline constexpr uint32_t kErrorServiceAlreadyRunning = 1056;
inline constexpr uint32_t kErrorServiceDoesNotExist = 1060;
inline constexpr uint32_t kErrorServiceCannotAcceptControl = 1061;
inline constexpr uint32_t kErrorServiceNotActive = 1062;
inline constexpr uint32_t kErrorDatabaseDoesNotExist = 1065;
inline constexpr uint32_t kErrorCancelled = 1223;
inline constexpr uint32_t kErrorTimeout = 1460;
inline constexpr uint32_t kRpcServerUnavailable = 1722;
inline constexpr uint32_t kErrorInvalidPrinterName = 1801;
inline constexpr uint32_t kErrorPrinterAlreadyExists = 1802;
// The numbers here need not rise in order: 1795 to 1798 come after 1802. They are only compared
// for equality, by name.
inline constexpr uint32_t kErrorUnknownPort = 1796;
inline constexpr uint32_t kErrorUnknownPrinterDriver = 1797;
inline constexpr uint32_t kErrorUnknownPrintProcessor = 1798;
inline constexpr uint32_t kErrorPrinterDriverAlreadyInstalled = 1795;
inline constexpr uint32_t kErrorInvalidDatatype = 1804;
inline constexpr uint32_t kErrorPrintMonitorAlreadyInstalled = 3006;
// This small number sits among the printer errors; it belongs to no numeric range.
inline constexpr uint32_t kErrorPrintCancelled = 63;
inline constexpr uint32_t kErrorInvalidLevel = 124;
inline constexpr uint32_t kErrorInvalidEnvironment = 1805;
inline constexpr uint32_t kErrorInvalidPrinterState = 1906;
inline constexpr uint32_t kErrorUnknownPrintMonitor = 3000;
inline constexpr uint32_t kErrorSplNoStartDoc = 3004;

// Setup API errors (INF reading).
inline constexpr uint32_t kErrorExpectedSectionName = 0xE0000000;
// The Setup API numbers all lie at 0xE0000000 and above, far from every other number here, so the
// two groups never overlap.
inline constexpr uint32_t kErrorBadSectionNameLine = 0xE0000001;
inline constexpr uint32_t kErrorSectionNameTooLong = 0xE0000002;
inline constexpr uint32_t kErrorGeneralSyntax = 0xE0000003;
inline constexpr uint32_t kErrorWrongInfStyle = 0xE0000100;
inline constexpr uint32_t kErrorSectionNotFound = 0xE0000101;
inline constexpr uint32_t kErrorLineNotFound = 0xE0000102;

// Every number above: each is produced by a service and has a system error text.
inline constexpr uint32_t kPlatformErrorCodes[] = {
    kErrorSuccess,
    kErrorFileNotFound,
    kErrorPathNotFound,
    kErrorAccessDenied,
    kErrorInvalidHandle,
    kErrorNotEnoughMemory,
    kErrorNotSameDevice,
    kErrorWriteFault,
    kErrorReadFault,
    kErrorSharingViolation,
    kErrorHandleEof,
    kErrorFileExists,
    kErrorInvalidParameter,
    kErrorDiskFull,
    kErrorCallNotImplemented,
    kErrorInsufficientBuffer,
    kErrorInvalidName,
    kErrorAlreadyExists,
    kErrorMoreData,
    kErrorNoMoreItems,
    kErrorDirectory,
    kErrorInvalidFlags,
    kErrorInvalidServiceControl,
    kErrorServiceRequestTimeout,
    kErrorServiceAlreadyRunning,
    kErrorServiceDoesNotExist,
    kErrorServiceCannotAcceptControl,
    kErrorServiceNotActive,
    kErrorDatabaseDoesNotExist,
    kErrorCancelled,
    kErrorTimeout,
    kRpcServerUnavailable,
    kErrorInvalidPrinterName,
    kErrorPrinterAlreadyExists,
    kErrorUnknownPort,
    kErrorUnknownPrinterDriver,
    kErrorUnknownPrintProcessor,
    kErrorPrinterDriverAlreadyInstalled,
    kErrorInvalidDatatype,
    kErrorPrintMonitorAlreadyInstalled,
    kErrorPrintCancelled,
    kErrorInvalidLevel,
    kErrorInvalidEnvironment,
    kErrorInvalidPrinterState,
    kErrorUnknownPrintMonitor,
    kErrorSplNoStartDoc,
    kErrorExpectedSectionName,
    kErrorBadSectionNameLine,
    kErrorSectionNameTooLong,
    kErrorGeneralSyntax,
    kErrorWrongInfStyle,
    kErrorSectionNotFound,
    kErrorLineNotFound,
};

}  // namespace platform

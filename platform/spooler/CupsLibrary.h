// The CUPS client library, loaded when the CUPS spooler is first used rather than when a program
// starts, and called through a table of its functions under names of the platform's own.
//
// The library and what it draws in (TLS, Kerberos, D-Bus, service discovery) take most of a
// program's start-up time and about 6.5 MB of its memory, which a program that prints through the
// embedded spooler never needs. So the platform is not linked with it: the first call of any
// function in `platform::cups` loads the library by its shared-object name and looks up every
// function the platform uses. Nothing here defines a libcups symbol, so another library in the
// same process that calls libcups gets libcups itself.
//
// The library is a dependency of every package that ships the platform. Where it is missing all
// the same, or lacks one of the functions, it counts as unavailable: "auto" finds no scheduler
// (the embedded spooler serves), and a CUPS spooler chosen outright fails each call as if no
// scheduler answered (1722), because every function here then returns its failure value (no
// connection, no message, an error status) without calling anything.
#pragma once

#include <cups/cups.h>

// The libcups functions the platform calls.
// clang-format off
#define QZ_CUPS_FUNCTIONS(X) \
  X(ippNew) \
  X(ippNewRequest) \
  X(ippDelete) \
  X(ippAddString) \
  X(ippAddStrings) \
  X(ippAddInteger) \
  X(ippAddBoolean) \
  X(ippCopyAttribute) \
  X(ippFindAttribute) \
  X(ippFirstAttribute) \
  X(ippNextAttribute) \
  X(ippGetName) \
  X(ippGetGroupTag) \
  X(ippGetInteger) \
  X(ippGetString) \
  X(ippGetBoolean) \
  X(ippGetCount) \
  X(ippContainsString) \
  X(ippEnumString) \
  X(ippPort) \
  X(httpConnect2) \
  X(httpClose) \
  X(httpError) \
  X(httpSetTimeout) \
  X(httpAssembleURI) \
  X(httpSeparateURI) \
  X(cupsDoRequest) \
  X(cupsLastError) \
  X(cupsStartDocument) \
  X(cupsWriteRequestData) \
  X(cupsFinishDocument) \
  X(cupsSetPasswordCB2) \
  X(cupsServer) \
  X(cupsSetServer) \
  X(cupsEncryption) \
  X(cupsUser) \
  X(ippLength) \
  X(ippWrite) \
  X(httpGetStatus) \
  X(httpClearFields) \
  X(httpSetField) \
  X(httpSetLength) \
  X(httpPost) \
  X(cupsGetResponse)
// clang-format on

namespace platform {

// Loads the library if that has not been done; false when it cannot be loaded or lacks one of
// the functions.
bool CupsLibraryAvailable();

namespace cups {

// Each function has the library's own signature and, while the library is available, its
// behaviour.
#define QZ_CUPS_DECLARE(name) decltype(::name) name;
QZ_CUPS_FUNCTIONS(QZ_CUPS_DECLARE)
#undef QZ_CUPS_DECLARE
// Formats the resource and assembles the URI from it, as the library's own variant does.
http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen,
                                   const char* scheme, const char* username, const char* host,
                                   int port, const char* resourcef, ...)
    __attribute__((format(printf, 8, 9)));

// The table of the library's functions, each nullptr where the library lacks it.
struct Functions {
#define QZ_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  QZ_CUPS_FUNCTIONS(QZ_CUPS_MEMBER)
#undef QZ_CUPS_MEMBER
  // True when every entry is there.
  bool Complete() const;
};

// The table looked up in the library behind `handle` (a dlopen handle).
Functions LookUp(void* handle);

// For tests: names the shared object the process loads instead of the system's libcups; it counts
// only before the first call of any function above.
void UseLibraryForTesting(const char* soname);

}  // namespace cups
}  // namespace platform

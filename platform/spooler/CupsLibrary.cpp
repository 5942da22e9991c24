/*
 * Loads libcups at run time and routes every cups:: wrapper through a table of function pointers
 * resolved once. The table is built on first use; if the library or any listed function is
 * missing, complete stays false and every wrapper returns a fixed failure value instead of
 * calling. UseLibraryForTesting only counts before the first wrapper or CupsLibraryAvailable call,
 * since the library name is read once, when the table is built. httpAssembleURIf is the one
 * wrapper with logic of its own.
 */
#include "platform/spooler/CupsLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <type_traits>

namespace platform::cups {

namespace {

// Atomic so a test may set it from another thread without a data race; a store after the table is
// built has no effect.
std::atomic<const char*> testLibrary{nullptr};

struct Loaded {
  Functions functions;
  bool complete = false;
};

// The static is initialised once even under concurrent first calls. The handle is never closed, so
// resolved pointers stay valid for the process. A partly resolved table is kept but never called,
// because complete gates every wrapper.
const Loaded& Table() {
  static const Loaded loaded = [] {
    const char* soname = testLibrary.load();
    void* const handle =
        ::dlopen(soname != nullptr ? soname : QZ_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    Loaded table;
    if (handle != nullptr) table.functions = LookUp(handle);
    table.complete = handle != nullptr && table.functions.Complete();
    return table;
  }();
  return loaded;
}

// What a function answers while the library is unavailable: no object, no connection, an error,
// an empty text.
template <typename Result>
Result Failed() {
  // An empty text rather than null, so callers can use the result as a string without a check.
  if constexpr (std::is_same_v<Result, const char*>) {
    return "";
  } else if constexpr (std::is_same_v<Result, ipp_status_t>) {
    return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  } else if constexpr (std::is_same_v<Result, http_status_t>) {
    return HTTP_STATUS_ERROR;
  } else if constexpr (std::is_same_v<Result, http_uri_status_t>) {
    return HTTP_URI_STATUS_BAD_ARGUMENTS;
  } else if constexpr (!std::is_void_v<Result>) {
    // Pointers come back null and integers and counts 0, so a count of 0 makes loops over values
    // run no times. For void the chain returns nothing, so void wrappers simply do nothing.
    return Result{};
  }
}

}  // namespace

// Expands to true followed by one null test per listed name, so a single missing symbol leaves the
// table incomplete.
bool Functions::Complete() const {
#define QZ_CUPS_PRESENT(name) &&name != nullptr
  return true QZ_CUPS_FUNCTIONS(QZ_CUPS_PRESENT);
#undef QZ_CUPS_PRESENT
}

// dlsym looks in the library and what it depends on, never at this process's own symbols.
Functions LookUp(void* handle) {
  Functions functions;
// Each pointer is cast to its member's declared type, so the table's signatures decide how a
// symbol is called; a symbol dlsym cannot find stays null.
#define QZ_CUPS_LOOK_UP(name) \
  functions.name = reinterpret_cast<decltype(functions.name)>(::dlsym(handle, #name));
  QZ_CUPS_FUNCTIONS(QZ_CUPS_LOOK_UP)
#undef QZ_CUPS_LOOK_UP
  return functions;
}

void UseLibraryForTesting(const char* soname) { testLibrary.store(soname); }

// Each call goes through the table, or fails as the library's own call fails when no scheduler
// can be reached.
#define QZ_CUPS_CALL(name, ...)                                                     \
  const Loaded& table = Table();                                                    \
  if (!table.complete) return Failed<decltype(::name(__VA_ARGS__))>(); /* NOLINT */ \
  return table.functions.name(__VA_ARGS__)

// --- IPP messages ---

ipp_t* ippNew(void) { QZ_CUPS_CALL(ippNew); }

// The failure value's type comes from the libcups declaration through decltype, which is
// unevaluated, so ::ippNewRequest is named there but never called.
ipp_t* ippNewRequest(ipp_op_t op) { QZ_CUPS_CALL(ippNewRequest, op); }

void ippDelete(ipp_t* ipp) { QZ_CUPS_CALL(ippDelete, ipp); }

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                              const char* language, const char* value) {
  QZ_CUPS_CALL(ippAddString, ipp, group, value_tag, name, language, value);
}

ipp_attribute_t* ippAddStrings(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int num_values, const char* language, const char* const* values) {
  QZ_CUPS_CALL(ippAddStrings, ipp, group, value_tag, name, num_values, language, values);
}

ipp_attribute_t* ippAddInteger(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int value) {
  QZ_CUPS_CALL(ippAddInteger, ipp, group, value_tag, name, value);
}

ipp_attribute_t* ippAddBoolean(ipp_t* ipp, ipp_tag_t group, const char* name, char value) {
  QZ_CUPS_CALL(ippAddBoolean, ipp, group, name, value);
}

ipp_attribute_t* ippCopyAttribute(ipp_t* dst, ipp_attribute_t* attr, int quickcopy) {
  QZ_CUPS_CALL(ippCopyAttribute, dst, attr, quickcopy);
}

size_t ippLength(ipp_t* ipp) { QZ_CUPS_CALL(ippLength, ipp); }

ipp_state_t ippWrite(http_t* http, ipp_t* ipp) { QZ_CUPS_CALL(ippWrite, http, ipp); }

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
  QZ_CUPS_CALL(ippFindAttribute, ipp, name, value_tag);
}

ipp_attribute_t* ippFirstAttribute(ipp_t* ipp) { QZ_CUPS_CALL(ippFirstAttribute, ipp); }

ipp_attribute_t* ippNextAttribute(ipp_t* ipp) { QZ_CUPS_CALL(ippNextAttribute, ipp); }

const char* ippGetName(ipp_attribute_t* attr) { QZ_CUPS_CALL(ippGetName, attr); }

ipp_tag_t ippGetGroupTag(ipp_attribute_t* attr) { QZ_CUPS_CALL(ippGetGroupTag, attr); }

int ippGetInteger(ipp_attribute_t* attr, int element) {
  QZ_CUPS_CALL(ippGetInteger, attr, element);
}

int ippGetBoolean(ipp_attribute_t* attr, int element) {
  QZ_CUPS_CALL(ippGetBoolean, attr, element);
}

int ippGetCount(ipp_attribute_t* attr) { QZ_CUPS_CALL(ippGetCount, attr); }

const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
  QZ_CUPS_CALL(ippGetString, attr, element, language);
}

int ippContainsString(ipp_attribute_t* attr, const char* value) {
  QZ_CUPS_CALL(ippContainsString, attr, value);
}

const char* ippEnumString(const char* attrname, int enumvalue) {
  QZ_CUPS_CALL(ippEnumString, attrname, enumvalue);
}

int ippPort(void) { QZ_CUPS_CALL(ippPort); }

// --- HTTP connections and URIs ---

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family,
                     http_encryption_t encryption, int blocking, int msec, int* cancel) {
  // Null when the library is unavailable, so a connection made through this wrapper reads as not
  // Valid.
  QZ_CUPS_CALL(httpConnect2, host, port, addrlist, family, encryption, blocking, msec, cancel);
}

void httpClose(http_t* http) { QZ_CUPS_CALL(httpClose, http); }

int httpError(http_t* http) { QZ_CUPS_CALL(httpError, http); }

http_status_t httpGetStatus(http_t* http) { QZ_CUPS_CALL(httpGetStatus, http); }

void httpClearFields(http_t* http) { QZ_CUPS_CALL(httpClearFields, http); }

void httpSetField(http_t* http, http_field_t field, const char* value) {
  QZ_CUPS_CALL(httpSetField, http, field, value);
}

void httpSetLength(http_t* http, size_t length) { QZ_CUPS_CALL(httpSetLength, http, length); }

int httpPost(http_t* http, const char* uri) { QZ_CUPS_CALL(httpPost, http, uri); }

void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data) {
  QZ_CUPS_CALL(httpSetTimeout, http, timeout, cb, user_data);
}

http_uri_status_t httpAssembleURI(http_uri_coding_t encoding, char* uri, int urilen,
                                  const char* scheme, const char* username, const char* host,
                                  int port, const char* resource) {
  QZ_CUPS_CALL(httpAssembleURI, encoding, uri, urilen, scheme, username, host, port, resource);
}

// The resource is formatted here and the URI assembled from it, as the library does.
http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen,
                                   const char* scheme, const char* username, const char* host,
                                   int port, const char* resourcef, ...) {
  // The formatted resource plus its terminator must fit in 1024 bytes: a 1024-character resource
  // gives length 1024, which is rejected as overflow. A negative length from a formatting error is
  // rejected the same way, and a given uri buffer is left empty.
  char resource[1024];
  va_list arguments;
  va_start(arguments, resourcef);
  const int length = std::vsnprintf(resource, sizeof resource, resourcef, arguments);
  va_end(arguments);
  if (length < 0 || static_cast<size_t>(length) >= sizeof resource) {
    if (uri != nullptr && urilen > 0) *uri = '\0';
    return HTTP_URI_STATUS_OVERFLOW;
  }
  // Goes through this namespace's wrapper, so with the library unavailable the result is
  // HTTP_URI_STATUS_BAD_ARGUMENTS after the formatting.
  return cups::httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}

http_uri_status_t httpSeparateURI(http_uri_coding_t decoding, const char* uri, char* scheme,
                                  int schemelen, char* username, int usernamelen, char* host,
                                  int hostlen, int* port, char* resource, int resourcelen) {
  QZ_CUPS_CALL(httpSeparateURI, decoding, uri, scheme, schemelen, username, usernamelen, host,
               hostlen, port, resource, resourcelen);
}

// --- requests, documents and the client's settings ---

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
  QZ_CUPS_CALL(cupsDoRequest, http, request, resource);
}

// Service unavailable when the library is missing, the same value Failed gives every ipp_status_t
// wrapper.
ipp_status_t cupsLastError(void) { QZ_CUPS_CALL(cupsLastError); }

// HTTP_STATUS_ERROR when unavailable, which CupsJob::Start treats as a refusal because it is not
// continue.
http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document) {
  QZ_CUPS_CALL(cupsStartDocument, http, name, job_id, docname, format, last_document);
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
  QZ_CUPS_CALL(cupsWriteRequestData, http, buffer, length);
}

// Service unavailable when the library is missing, a status above IPP_STATUS_OK_EVENTS_COMPLETE,
// so CupsJob::SendEnd treats it as a refusal.
ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
  QZ_CUPS_CALL(cupsFinishDocument, http, name);
}

void cupsSetPasswordCB2(cups_password_cb2_t cb, void* user_data) {
  QZ_CUPS_CALL(cupsSetPasswordCB2, cb, user_data);
}

// An empty name when unavailable, never null.
const char* cupsServer(void) { QZ_CUPS_CALL(cupsServer); }

void cupsSetServer(const char* server) { QZ_CUPS_CALL(cupsSetServer, server); }

http_encryption_t cupsEncryption(void) { QZ_CUPS_CALL(cupsEncryption); }

const char* cupsUser(void) { QZ_CUPS_CALL(cupsUser); }

ipp_t* cupsGetResponse(http_t* http, const char* resource) {
  QZ_CUPS_CALL(cupsGetResponse, http, resource);
}

}  // namespace platform::cups

// The first call may be the one that loads the library; true only when it loaded and every listed
// symbol resolved.
bool platform::CupsLibraryAvailable() { return cups::Table().complete; }

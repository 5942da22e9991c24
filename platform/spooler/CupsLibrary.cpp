#include "platform/spooler/CupsLibrary.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

void* Library() {
  static void* const handle = ::dlopen(QZ_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// The library's own definition of `name` (never one of this file's: the lookup stays in the
// library and what it depends on).
template <typename Function>
Function Resolve(const char* name) {
  void* const symbol = Library() != nullptr ? ::dlsym(Library(), name) : nullptr;
  if (symbol == nullptr) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "%s: %s\n", QZ_CUPS_LIBRARY, reason != nullptr ? reason : name);
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

bool CupsLibraryAvailable() { return Library() != nullptr; }

}  // namespace platform

// Each function is looked up once, at its first call.
#define QZ_CUPS_FORWARD(name, ...)                                                   \
  static const auto real = platform::Resolve<decltype(&::name)>(#name); /* NOLINT */ \
  return real(__VA_ARGS__)

extern "C" {

// --- IPP messages ---

ipp_t* ippNew(void) { QZ_CUPS_FORWARD(ippNew); }

ipp_t* ippNewRequest(ipp_op_t op) { QZ_CUPS_FORWARD(ippNewRequest, op); }

void ippDelete(ipp_t* ipp) { QZ_CUPS_FORWARD(ippDelete, ipp); }

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                              const char* language, const char* value) {
  QZ_CUPS_FORWARD(ippAddString, ipp, group, value_tag, name, language, value);
}

ipp_attribute_t* ippAddStrings(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int num_values, const char* language, const char* const* values) {
  QZ_CUPS_FORWARD(ippAddStrings, ipp, group, value_tag, name, num_values, language, values);
}

ipp_attribute_t* ippAddInteger(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                               int value) {
  QZ_CUPS_FORWARD(ippAddInteger, ipp, group, value_tag, name, value);
}

ipp_attribute_t* ippAddBoolean(ipp_t* ipp, ipp_tag_t group, const char* name, char value) {
  QZ_CUPS_FORWARD(ippAddBoolean, ipp, group, name, value);
}

ipp_attribute_t* ippCopyAttribute(ipp_t* dst, ipp_attribute_t* attr, int quickcopy) {
  QZ_CUPS_FORWARD(ippCopyAttribute, dst, attr, quickcopy);
}

size_t ippLength(ipp_t* ipp) { QZ_CUPS_FORWARD(ippLength, ipp); }

ipp_state_t ippWrite(http_t* http, ipp_t* ipp) { QZ_CUPS_FORWARD(ippWrite, http, ipp); }

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
  QZ_CUPS_FORWARD(ippFindAttribute, ipp, name, value_tag);
}

ipp_attribute_t* ippFirstAttribute(ipp_t* ipp) { QZ_CUPS_FORWARD(ippFirstAttribute, ipp); }

ipp_attribute_t* ippNextAttribute(ipp_t* ipp) { QZ_CUPS_FORWARD(ippNextAttribute, ipp); }

const char* ippGetName(ipp_attribute_t* attr) { QZ_CUPS_FORWARD(ippGetName, attr); }

ipp_tag_t ippGetGroupTag(ipp_attribute_t* attr) { QZ_CUPS_FORWARD(ippGetGroupTag, attr); }

int ippGetInteger(ipp_attribute_t* attr, int element) {
  QZ_CUPS_FORWARD(ippGetInteger, attr, element);
}

const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
  QZ_CUPS_FORWARD(ippGetString, attr, element, language);
}

int ippContainsString(ipp_attribute_t* attr, const char* value) {
  QZ_CUPS_FORWARD(ippContainsString, attr, value);
}

const char* ippEnumString(const char* attrname, int enumvalue) {
  QZ_CUPS_FORWARD(ippEnumString, attrname, enumvalue);
}

int ippPort(void) { QZ_CUPS_FORWARD(ippPort); }

// --- HTTP connections and URIs ---

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family,
                     http_encryption_t encryption, int blocking, int msec, int* cancel) {
  QZ_CUPS_FORWARD(httpConnect2, host, port, addrlist, family, encryption, blocking, msec, cancel);
}

void httpClose(http_t* http) { QZ_CUPS_FORWARD(httpClose, http); }

int httpError(http_t* http) { QZ_CUPS_FORWARD(httpError, http); }

http_status_t httpGetStatus(http_t* http) { QZ_CUPS_FORWARD(httpGetStatus, http); }

void httpClearFields(http_t* http) { QZ_CUPS_FORWARD(httpClearFields, http); }

void httpSetField(http_t* http, http_field_t field, const char* value) {
  QZ_CUPS_FORWARD(httpSetField, http, field, value);
}

void httpSetLength(http_t* http, size_t length) { QZ_CUPS_FORWARD(httpSetLength, http, length); }

int httpPost(http_t* http, const char* uri) { QZ_CUPS_FORWARD(httpPost, http, uri); }

void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data) {
  QZ_CUPS_FORWARD(httpSetTimeout, http, timeout, cb, user_data);
}

http_uri_status_t httpAssembleURI(http_uri_coding_t encoding, char* uri, int urilen,
                                  const char* scheme, const char* username, const char* host,
                                  int port, const char* resource) {
  QZ_CUPS_FORWARD(httpAssembleURI, encoding, uri, urilen, scheme, username, host, port, resource);
}

// The resource is formatted here and the URI assembled from it, as the library does.
http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen,
                                   const char* scheme, const char* username, const char* host,
                                   int port, const char* resourcef, ...) {
  char resource[1024];
  va_list arguments;
  va_start(arguments, resourcef);
  const int length = std::vsnprintf(resource, sizeof resource, resourcef, arguments);
  va_end(arguments);
  if (length < 0 || static_cast<size_t>(length) >= sizeof resource) {
    if (uri != nullptr && urilen > 0) *uri = '\0';
    return HTTP_URI_STATUS_OVERFLOW;
  }
  return httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}

http_uri_status_t httpSeparateURI(http_uri_coding_t decoding, const char* uri, char* scheme,
                                  int schemelen, char* username, int usernamelen, char* host,
                                  int hostlen, int* port, char* resource, int resourcelen) {
  QZ_CUPS_FORWARD(httpSeparateURI, decoding, uri, scheme, schemelen, username, usernamelen, host,
                  hostlen, port, resource, resourcelen);
}

// --- requests, documents and the client's settings ---

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
  QZ_CUPS_FORWARD(cupsDoRequest, http, request, resource);
}

ipp_t* cupsGetResponse(http_t* http, const char* resource) {
  QZ_CUPS_FORWARD(cupsGetResponse, http, resource);
}

ipp_status_t cupsLastError(void) { QZ_CUPS_FORWARD(cupsLastError); }

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document) {
  QZ_CUPS_FORWARD(cupsStartDocument, http, name, job_id, docname, format, last_document);
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
  QZ_CUPS_FORWARD(cupsWriteRequestData, http, buffer, length);
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
  QZ_CUPS_FORWARD(cupsFinishDocument, http, name);
}

void cupsSetPasswordCB2(cups_password_cb2_t cb, void* user_data) {
  QZ_CUPS_FORWARD(cupsSetPasswordCB2, cb, user_data);
}

const char* cupsServer(void) { QZ_CUPS_FORWARD(cupsServer); }

const char* cupsUser(void) { QZ_CUPS_FORWARD(cupsUser); }

}  // extern "C"

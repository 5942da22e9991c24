// The embedded spooler's store: small profile files in spool/ of the root (printers.ini,
// drivers.ini, monitors.ini, ports.ini), one section per record in the order the records were
// added.
//
// Section names are numbered ("[Printer3]") and every name that comes from outside (a printer,
// a driver, a file) is a value, so such names never shape the file or a path. Values keep their
// bytes; only the bytes that would break a line ("%", CR, LF and other control bytes) are written
// as "%XX". None of those bytes is ever the trail byte of a double-byte character. Each change is
// one crash-safe rewrite under the folder lock (StoredFile.h), so two processes adding records at
// once lose none.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct StoreRecord {
  std::string section;
  std::vector<std::pair<std::string, std::string>> values;  // decoded

  // Keys are matched without regard to case; a missing key reads as empty.
  std::string Get(std::string_view key) const;
  void Set(const std::string& key, const std::string& value);
};

using StoreRecords = std::vector<StoreRecord>;

std::string EncodeStoreValue(std::string_view value);
std::string DecodeStoreValue(std::string_view text);

StoreRecords ParseStore(const std::string& content);
std::string FormatStore(const StoreRecords& records);

// The records of spool/<file>; none when the file is missing.
StoreRecords ReadStore(const char* file);
// Reads, edits and rewrites spool/<file> under its lock; `edit` returns false to write nothing.
bool EditStore(const char* file, const std::function<bool(StoreRecords&)>& edit);

// An unused section name "<prefix><n>", n one above the highest in use.
std::string NewSectionName(const StoreRecords& records, std::string_view prefix);

// Device modes are kept as hexadecimal text.
std::string ToHex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> FromHex(std::string_view text);

}  // namespace platform

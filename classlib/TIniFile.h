// A profile file as the class library reads it: values of at most 2047 characters, integers in
// decimal or in hexadecimal after "0x", "0X" or "$", booleans as integers, key lists read into
// 16 KB. Nothing is buffered: every call goes to the profile service.
//
// TIniSection reads one section once, for a reader of many of its keys: reading the file again
// for every key would make a long section cost the square of its length.
#pragma once

#include <string>

#include "classlib/TStringList.h"
#include "platform/Profile.h"

class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName) : fileName_(fileName) {}

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const;
  // An empty, missing or non-numeric value gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  // The key names of the section, in file order.
  void ReadSection(const std::string& section, TStringList& keys) const;

  bool WriteString(const std::string& section, const std::string& ident, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& ident, int value);
  bool WriteBool(const std::string& section, const std::string& ident, bool value);
  bool DeleteKey(const std::string& section, const std::string& ident);
  bool EraseSection(const std::string& section);

 private:
  std::string fileName_;
};

// One section of a profile file as it was when the object was made. Each read gives what the
// same read of TIniFile gives.
class TIniSection {
 public:
  TIniSection(const TIniFile& ini, const std::string& section);

  std::string ReadString(const std::string& ident, const std::string& defaultValue) const;
  bool ReadBool(const std::string& ident, bool defaultValue) const;
  // The key names of the section, in file order, as TIniFile::ReadSection reads them.
  const TStringList& Keys() const { return keys_; }

 private:
  TStringList keys_;
  platform::ProfileSection values_;
};

// The class library's reading of an integer text: optional blanks and sign, decimal digits or
// "$", "0x", "0X" and hexadecimal digits. False for anything else or a value out of range.
bool TryStrToInt(const std::string& text, int* value);

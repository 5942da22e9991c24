// The class library's ordered string list, with its "name=value" lines and comma text.
#pragma once

#include <string>
#include <vector>

class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const { return items_.at(static_cast<size_t>(index)); }
  void SetStrings(int index, const std::string& text) {
    items_.at(static_cast<size_t>(index)) = text;
  }
  int Add(const std::string& text);
  void Insert(int index, const std::string& text);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOf(const std::string& text) const;  // without regard to case

  // "name=value" lines: names are matched without regard to case.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  int IndexOfName(const std::string& name) const;
  std::string Values(const std::string& name) const;
  // Replaces the line of that name, or appends one; an empty value removes the line.
  void SetValues(const std::string& name, const std::string& value);

  // Comma text: items separated by commas or characters 1..32; an item in double quotes runs to
  // the next quote that is not doubled, and a doubled quote inside stands for one.
  std::string CommaText() const;
  void SetCommaText(const std::string& text);

  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

// The setup library loaded at run time, as an installation program loads it.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace testsupport {

// Loads the library at ZENTIL32_PATH with RTLD_NOW, so unresolved symbols fail at construction
// rather than at first use. A failed load throws std::runtime_error carrying dlerror's text.
// Copying is deleted because the destructor closes the single handle.
class Zentil32Library {
 public:
  Zentil32Library() : module_(dlopen(ZENTIL32_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (module_ == nullptr) throw std::runtime_error(dlerror());
    // dlsym gives nullptr when the library has no export by that name.
    make32Printer_ = reinterpret_cast<int32_t (*)()>(dlsym(module_, "Make32Printer"));
    make32PrinterUI_ = reinterpret_cast<int32_t (*)(intptr_t, const char*, int32_t)>(
        dlsym(module_, "Make32PrinterUI"));
    get32OsVer_ = reinterpret_cast<uint32_t (*)()>(dlsym(module_, "Get32OSVer"));
  }
  ~Zentil32Library() { dlclose(module_); }
  Zentil32Library(const Zentil32Library&) = delete;
  Zentil32Library& operator=(const Zentil32Library&) = delete;

  int32_t Make32Printer() const { return make32Printer_(); }
  int32_t Make32PrinterUI(intptr_t owner, const std::string& inf, int32_t withMonitor) const {
    return make32PrinterUI_(owner, inf.c_str(), withMonitor);
  }
  uint32_t Get32OSVer() const { return get32OsVer_(); }
  // Looks up any other export by name; gives nullptr when there is none.
  void* Symbol(const char* name) const { return dlsym(module_, name); }

 private:
  void* module_;
  int32_t (*make32Printer_)() = nullptr;
  int32_t (*make32PrinterUI_)(intptr_t, const char*, int32_t) = nullptr;
  uint32_t (*get32OsVer_)() = nullptr;
};

}  // namespace testsupport

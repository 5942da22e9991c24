/*
 * Checks the registry emulation through RegOpenKeyEx, RegQueryValueEx and RegCloseKey. A fresh
 * TempRoot answers DevicePath with a default expandable string. Once registry.ini exists in the
 * root, its sections and entries supply the keys and values instead, as plain strings. The queries
 * follow the size, subkey and closed-handle rules shown.
 */
#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/System.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::registry;
using platform::RegistryKey;
using testsupport::TempRoot;

// Reads DevicePath as the setup library does: open with read access, at most 260 bytes.
uint32_t ReadDevicePath(std::string* value, uint32_t* type, uint32_t size = 260) {
  RegistryKey key = 0;
  const uint32_t opened = registry().RegOpenKeyEx(
      platform::kHkeyLocalMachine, platform::kCurrentVersionKey, 0, platform::kKeyRead, &key);
  // An open failure is returned unchanged. A missing key therefore reaches the caller with the
  // same kind of code as a missing value.
  if (opened != platform::kErrorSuccess) return opened;
  // size is passed by pointer, and the query may rewrite it with the size the value needs.
  const uint32_t result = registry().RegQueryValueEx(key, "DevicePath", type, value, &size);
  EXPECT_EQ(registry().RegCloseKey(key), platform::kErrorSuccess);
  return result;
}

TEST(Registry, AFreshSystemHasTheDefaultDevicePath) {
  TempRoot root;
  std::string value;
  uint32_t type = 0;
  ASSERT_EQ(ReadDevicePath(&value, &type), platform::kErrorSuccess);
  EXPECT_EQ(value, "%SystemRoot%\\inf");
  EXPECT_EQ(type, platform::kRegExpandSz);
  // Under TempRoot, %SystemRoot% expands to C:\WINDOWS.
  EXPECT_EQ(platform::system().ExpandEnvironmentStrings(value), "C:\\WINDOWS\\inf");
}

TEST(Registry, ValuesComeFromRegistryIniOnceItExists) {
  TempRoot root;
  // The section and value names are written here in a different case from the lookup, which must
  // still find DevicePath.
  testsupport::WriteFile(root.File("registry.ini"),
                         "[hkey_local_machine\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n"
                         "devicepath=C:\\DRIVERS\\INF\r\n");
  std::string value;
  uint32_t type = 0;
  ASSERT_EQ(ReadDevicePath(&value, &type), platform::kErrorSuccess);
  EXPECT_EQ(value, "C:\\DRIVERS\\INF");
  EXPECT_EQ(type, platform::kRegSz);

  // The value taken away, then the key.
  testsupport::WriteFile(root.File("registry.ini"),
                         "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\r\n"
                         "Other=1\r\n");
  // Once registry.ini exists the default is no longer used. A key without the value, and an empty
  // file, both give kErrorFileNotFound.
  EXPECT_EQ(ReadDevicePath(&value, &type), platform::kErrorFileNotFound);
  testsupport::WriteFile(root.File("registry.ini"), "");
  EXPECT_EQ(ReadDevicePath(&value, &type), platform::kErrorFileNotFound);
}

TEST(Registry, SizesAndSubkeys) {
  TempRoot root;
  std::string value = "untouched";
  uint32_t size = 17;  // "%SystemRoot%\inf" needs 17 with its terminator
  RegistryKey software = 0;
  ASSERT_EQ(registry().RegOpenKeyEx(platform::kHkeyLocalMachine, "Software\\Microsoft", 0,
                                    platform::kKeyRead, &software),
            platform::kErrorSuccess);
  RegistryKey key = 0;
  ASSERT_EQ(
      registry().RegOpenKeyEx(software, "Windows\\CurrentVersion", 0, platform::kKeyRead, &key),
      platform::kErrorSuccess);
  // One byte too few returns kErrorMoreData, puts the needed 17 into size and leaves value as it
  // was.
  size = 16;
  EXPECT_EQ(registry().RegQueryValueEx(key, "DevicePath", nullptr, &value, &size),
            platform::kErrorMoreData);
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(value, "untouched");
  size = 0;
  // A null value pointer asks only for the size.
  EXPECT_EQ(registry().RegQueryValueEx(key, "DevicePath", nullptr, nullptr, &size),
            platform::kErrorSuccess);
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(registry().RegQueryValueEx(key, "DevicePath", nullptr, &value, &size),
            platform::kErrorSuccess);
  EXPECT_EQ(value, "%SystemRoot%\\inf");

  RegistryKey missing = 0;
  EXPECT_EQ(registry().RegOpenKeyEx(software, "Nothing", 0, platform::kKeyRead, &missing),
            platform::kErrorFileNotFound);
  EXPECT_EQ(registry().RegCloseKey(key), platform::kErrorSuccess);
  // A key that has been closed is refused as an invalid handle.
  EXPECT_EQ(registry().RegQueryValueEx(key, "DevicePath", nullptr, &value, &size),
            platform::kErrorInvalidHandle);
  EXPECT_EQ(registry().RegCloseKey(software), platform::kErrorSuccess);
}

}  // namespace

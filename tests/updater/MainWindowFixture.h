// A main window's logic over a fresh system root with the embedded spooler, its message boxes
// scripted and its window recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/TApplication.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "tests/updater/RecordingMainView.h"
#include "updater/core/MainWindow.h"
#include "updater/core/UpdaterStrings.h"

namespace testsupport {

using namespace updater;

inline std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// The model driver's table line is seeded as "1,1" and the generic driver's as "0" by the first
// refresh, as PrinterListTest checks.
inline const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
inline const std::string kGenericDriver = "ORVELLA Printer Driver";

class MainWindowFixture : public ::testing::Test {
 protected:
  // The title is set before any window exists because message boxes take it as their caption, as
  // MissingFirstStringEndsTheApplication compares.
  MainWindowFixture() { Application().Title = UpdaterTitle(); }

  TfrmMain& Window(std::vector<std::string> arguments = {}) {
    // Both view parameters get the one recording view, so every image load and every request lands
    // in view_.images and view_.requests; a new call replaces the previous window.
    window_ = std::make_unique<TfrmMain>(view_, view_, std::move(arguments));
    return *window_;
  }
  // A window that has run FormCreate.
  TfrmMain& CreatedWindow(std::vector<std::string> arguments = {}) {
    TfrmMain& window = Window(std::move(arguments));
    window.FormCreate();
    return window;
  }

  // A profile value of KESTRUP.INI ("" when missing).
  std::string Setting(const std::string& section, const std::string& key) {
    return platform::profile().GetString(section, key, "", 2048, kSettingsFileName);
  }
  void SetSetting(const std::string& section, const std::string& key,
                  const std::optional<std::string>& value) {
    platform::profile().WriteString(section, key, value, kSettingsFileName);
  }
  std::string ProgramFile(const std::string& name) {
    return root_.File("PROGRAMS/KESTRUP/" + name);
  }

  // Writes a package below the root's "pkg" folder and returns its host path.
  std::string Package(const std::string& name, const std::string& content) {
    const std::string path = root_.File("pkg/" + name);
    WriteFile(path, content);
    return path;
  }

  // Row and Captions read window_, so Window or CreatedWindow must have run first; Row returns the
  // first row with that caption, or nullptr.
  const TListItem* Row(const std::string& caption) {
    for (const TListItem& item : window_->lstvwPrinters.Items()) {
      if (item.Caption == caption) return &item;
    }
    return nullptr;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const TListItem& item : window_->lstvwPrinters.Items()) captions.push_back(item.Caption);
    return captions;
  }

  TempRoot root_;
  ScriptedMessageBoxes boxes_;
  // Declared after boxes_, so it is built after the scripted boxes and destroyed before them;
  // every message box of the test goes to boxes_ while it lives.
  platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace_{MessageBoxHostSlot(), boxes_};
  RecordingMainView view_;
  // Declared last, so the window is destroyed before the view, the replacement and the root it
  // uses.
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace testsupport

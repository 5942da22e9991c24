// The updater's main window as a Qt form. It lays out the components at the places the window was
// designed with (474 x 392 client pixels, "ＭＳ Ｐゴシック" at 12 pixels), shows the state of its
// logic (TfrmMain, updater/core/MainWindow.h) and hands every command of the menu, the tool bar and
// the buttons to it. Components carry their names as object names ("lstvwPrinters", "pnlSelected").
//
// The printer list draws 32-pixel icons, a dimmed ("cut") row's icon in the disabled look, and
// stays hidden while the logic rebuilds it. The system's printer icon is the icon theme's
// "printer"; where the theme has none, the program's icon 140 stands for it. The settings-change
// broadcast of the system root reaches the window on the UI thread as its WM_WININICHANGE.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "updater/core/MainWindow.h"
#include "updater/core/MainWindowView.h"

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace platform {
class SettingsChangeSubscriber;
}

namespace updater {

// Copies the help topics the program carries into its help folder (Application().HelpFile) where
// they are missing, and writes the topic of version information anew with this build's version;
// true when every topic is in place.
bool InstallUpdaterHelp();

class MainWindowForm : public QMainWindow, public TMainWindowView, public TImageList {
  Q_OBJECT

 public:
  // `arguments`: the command line without the program name, as the host's bytes.
  explicit MainWindowForm(std::vector<std::string> arguments);
  ~MainWindowForm() override;

  TfrmMain& Logic() { return *logic_; }
  QTreeWidget* PrinterList() const { return lstvwPrinters_; }
  // The icon an image index stands for (null when the index has none).
  QIcon Image(int index) const;

  // --- TMainWindowView ---
  uintptr_t WindowHandle() const override;
  void TextsChanged() override;
  int ColumnWidth(int column) const override;
  void SetColumnWidth(int column, int width) override;
  TBounds Bounds() const override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void ShowNormal() override;
  void Hide() override;
  std::optional<std::string> ChooseFile(const std::string& filter,
                                        const std::string& fileName) override;
  void PostRunAutomatic() override;
  void Terminate() override;

  // --- TImageList ---
  void Clear() override;
  int Count() const override;
  int AddSystemPrinterIcon(int fallbackId) override;
  int AddResourceIcon(int id) override;
  int AddIconFile(const std::string& hostPath) override;

  // The program's icon resource `id` (":/icons/<id>.svg"), null when there is none.
  static QIcon ResourceIcon(int id);
  // The Qt name filters of a file-open dialog filter ("text|patterns|text|patterns").
  static QStringList NameFilters(const QString& filter);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateMenu();
  void CreateToolBar(QWidget* client);
  void CreateComponents(QWidget* client);
  QToolButton* ToolButton(QWidget* client, int left, const QIcon& icon, const char* hint);
  QLabel* Panel(QWidget* client, const char* name, const QRect& place, const char* hint);
  void FormResize();
  void RedrawList();
  void RebuildRows();
  void ShowSelection();
  void ListSelectionChanged();
  QSize FrameExtra() const;
  void PlaceWanted(int TBounds::*part, int value);
  // The screens' available areas, the primary screen first.
  static std::vector<TBounds> ScreenAreas();
  void ApplyOuterSize();

  QWidget* client_ = nullptr;
  QLabel* lblFileName_ = nullptr;
  QLabel* lblSelected_ = nullptr;
  QLabel* pnlFileName_ = nullptr;
  QLabel* pnlFileState_ = nullptr;
  QLabel* pnlSelected_ = nullptr;
  QPushButton* btnBrowse_ = nullptr;
  QPushButton* btnExec_ = nullptr;
  QTreeWidget* lstvwPrinters_ = nullptr;
  std::vector<QIcon> images_;
  // The outer size asked for before the frame's size was known; applied once it is shown.
  std::optional<QSize> outerSize_;
  // The frame the settings asked for, kept until it is shown: bounded by the screens only as a
  // whole.
  std::optional<TBounds> wantedPlace_;
  bool showingSelection_ = false;  // the form, not the person, changes the list
  std::unique_ptr<TfrmMain> logic_;
  // Last: stopped first, before the window it reports to goes away.
  std::unique_ptr<platform::SettingsChangeSubscriber> settingsChange_;
};

}  // namespace updater

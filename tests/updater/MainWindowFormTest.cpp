/*
 * Drives the Qt main window with QtTest as a person would, by mouse clicks, key presses and menu
 * choices, and checks its texts, printer list, icons, saved place and column widths, help topics
 * and single-instance start. Before each test function, init builds a fresh temporary root and
 * scripted message boxes and puts them in place, and cleanup removes them in reverse order. A test
 * installs queues into the spooler, writes packages or profile values, then builds a
 * MainWindowForm, whose Logic() exposes the core window state for checks. Several tests save
 * window pictures into the artifact folder.
 */
#include "updater/qt/MainWindowForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <optional>

#include "classlib/Help.h"
#include "classlib/TApplication.h"
#include "classlib/qt/QtHelpViewer.h"
#include "classlib/qt/QtSingleInstance.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ClippedText.h"
#include "tests/support/EnglishHelpTopics.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScriptedHelp.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace {

using testsupport::InstallTestPrinter;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
const std::string kGenericDriver = "ORVELLA Printer Driver";

QString PanelText(QWidget* form, const char* name) {
  // Labels are found by object name, so each name passed must be one that MainWindowForm gives its
  // labels.
  return form->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QStringList Captions(QTreeWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->topLevelItemCount(); ++i) captions << list->topLevelItem(i)->text(0);
  return captions;
}

QString SelectedCaption(QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // An empty string when nothing is selected, so a failed comparison still prints a readable
  // value.
  return selected.isEmpty() ? QString() : selected.front()->text(0);
}

QTreeWidgetItem* RowOf(QTreeWidget* list, const QString& caption) {
  // Matches the whole caption of column 0 only; nullptr when no row has it.
  const QList<QTreeWidgetItem*> found = list->findItems(caption, Qt::MatchExactly, 0);
  return found.isEmpty() ? nullptr : found.front();
}

// A frame as "WindowPos" holds it: left, top, width and height.
std::string PlaceText(const QRect& frame) {
  // A frame at 10,20 sized 600 by 400 gives "10,20,600,400", the text savedPlaceIsTheOuterFrame
  // writes and reads back.
  return QStringLiteral("%1,%2,%3,%4")
      .arg(frame.left())
      .arg(frame.top())
      .arg(frame.width())
      .arg(frame.height())
      .toStdString();
}

std::string Setting(const std::string& key) {
  // The empty default makes a missing key equal to std::string(), which the tests use to show that
  // nothing was saved.
  return platform::profile().GetString("KESTRUP.INI", key, "", 2048, kSettingsFileName);
}

void DeletePrinter(const std::string& name) {
  // All access is requested because the queue is deleted through this handle. QVERIFY in a void
  // helper returns only from the helper, so the caller runs on after a failure here.
  platform::PrinterHandle handle = 0;
  platform::PrinterDefaults admin;
  admin.desiredAccess = platform::kPrinterAllAccess;
  QVERIFY(platform::spooler().OpenPrinter(name, &handle, &admin));
  QVERIFY(platform::spooler().DeletePrinter(handle));
  platform::spooler().ClosePrinter(handle);
}

// Shows the window and makes it the active one, so that it takes the keys a person presses.
void ShowActive(MainWindowForm& form) {
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // activateWindow only asks for activation; waiting until the window is active makes the key
  // clicks that follow reach the form.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Chooses a menu item as a person does: a click on the menu's title, then one on the item.
void ChooseMenuItem(MainWindowForm& form, const char* menuName, const char* itemName) {
  QMenuBar* bar = form.menuBar();
  auto* menu = form.findChild<QMenu*>(QString::fromLatin1(menuName));
  QVERIFY(menu != nullptr);
  // The click on the centre of the menu's title opens the popup; QTRY_VERIFY waits because the
  // popup appears later, in the event loop.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY(menu->isVisible());
  auto* item = form.findChild<QAction*>(QString::fromLatin1(itemName));
  QVERIFY(item != nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Runs the message loop until the program ends it; a loop still running after 10 seconds ends
// with 1.
int RunUntilTheProgramEnds() {
  QTimer guard;
  guard.setSingleShot(true);
  // The guard exits the loop with 1. A program that ends the loop itself returns before the 10000
  // ms timeout, and the guard dies with this function, so it cannot fire later.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  return qApp->exec();
}

}  // namespace

class Unit1FormTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init before each test function and each data row, so every run gets a new root
  // and an empty record of message boxes.
  void init() {
    root_ = std::make_unique<testsupport::TempRoot>();
    boxes_ = std::make_unique<testsupport::ScriptedMessageBoxes>();
    boxesInPlace_.emplace(MessageBoxHostSlot(), *boxes_);
    Application().Title = UpdaterTitle();
  }
  void cleanup() {
    // Reverse order of init: the replacement is dropped while the boxes it refers to still exist,
    // then the boxes, then the root.
    boxesInPlace_.reset();
    boxes_.reset();
    root_.reset();
  }

  void firstStartSeedsTheTableAndClosingSavesPlaceAndColumns() {
    QVERIFY(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
    // Building the form with no arguments is the first start: the list is filled from the spooler
    // and the driver table gets its model line.
    auto form = std::make_unique<MainWindowForm>(std::vector<std::string>{});
    QCOMPARE(form->windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ"));
    QCOMPARE(PanelText(form.get(), "lblFileName"), QStringLiteral("本体制御ソフトウェア"));
    QCOMPARE(PanelText(form.get(), "lblSelected"), QStringLiteral("出力先"));
    QCOMPARE(form->findChild<QPushButton*>("btnBrowse")->text(), QStringLiteral("参照(&B)"));
    QCOMPARE(form->findChild<QPushButton*>("btnExec")->text(), QStringLiteral("実行(&E)"));
    QTreeWidget* list = form->PrinterList();
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("接続先"));
    QCOMPARE(list->columnWidth(0), 200);
    QCOMPARE(list->columnWidth(4), 120);
    QCOMPARE(list->iconSize(), QSize(32, 32));
    QCOMPARE(list->geometry().top(), 104 + 30);
    QCOMPARE(Captions(list), QStringList{"QZ"});
    QCOMPARE(PanelText(form.get(), "pnlSelected"), QStringLiteral("QZ"));
    QCOMPARE(platform::profile().GetString("Printers", kModelDriver, "", 256, kSettingsFileName),
             std::string("1,1"));
    // WindowPos is still empty here; only closing the window writes it.
    QCOMPARE(Setting("WindowPos"), std::string());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The size and column 3 change after showing, so the values saved at close differ from the
    // defaults; column 0 keeps its 200 and is saved all the same.
    form->resize(600, 450);
    list->setColumnWidth(3, 90);
    // The list fills the width and the height below its top.
    QCOMPARE(list->width(), form->centralWidget()->width());
    QCOMPARE(list->geometry().bottom(), form->centralWidget()->height() - 1);
    // Taken before close, since the saved text must equal the frame the window had.
    const QRect frame = form->frameGeometry();
    QVERIFY(form->close());
    QCOMPARE(Setting("WindowPos"), PlaceText(frame));
    QCOMPARE(Setting("Column0"), std::string("200"));
    QCOMPARE(Setting("Column3"), std::string("90"));
    // After closing, the form's logic holds no document.
    QCOMPARE(form->Logic().Document.get(), nullptr);
  }

  // Ending through 終了(&X), and the end of the automatic mode, leave the window's place and the
  // column widths unsaved: only closing the window saves them.
  void endingWithoutClosingTheWindowSavesNothing_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("through the menu") << false;
    QTest::newRow("automatic mode") << true;
  }
  void endingWithoutClosingTheWindowSavesNothing() {
    QFETCH(bool, automatic);
    QVERIFY(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
    if (automatic) {
      // Appearance "0" is what makes this row run in the automatic mode.
      platform::profile().WriteString("KESTRUP.INI", "Appearance", "0", kSettingsFileName);
    }
    MainWindowForm form({});
    form.PrinterList()->setColumnWidth(3, 90);
    form.show();
    // The automatic mode starts with the first pass of the message loop.
    if (!automatic) {
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      // The menu item is chosen from a zero timer so the click happens inside the loop that
      // RunUntilTheProgramEnds starts; QCoreApplication::exit called before exec has no effect.
      QTimer::singleShot(0, &form, [&form] { ChooseMenuItem(form, "MENU_FILE", "MF_Exit"); });
    }
    // 0 shows that the program ended the loop itself; 1 would mean the guard fired.
    QCOMPARE(RunUntilTheProgramEnds(), 0);
    QCOMPARE(Setting("WindowPos"), std::string());
    QCOMPARE(Setting("Column3"), std::string());
    // After the automatic mode the window is hidden; after the menu item it is still shown.
    QCOMPARE(form.isVisible(), !automatic);
  }

  // The open dialog shows each filter text of the string table once, and its first filter still
  // offers packages whatever the case of their names.
  void openDialogShowsEachFilterTextOnce() {
    // Two packages whose name case differs from the filter text, and one other file that the first
    // filter must not offer.
    for (const char* name : {"V100.QZF", "v210.qz_", "notes.txt"}) {
      testsupport::WriteFile(root_->File(std::string("pkg/") + name), "x");
    }
    const QString previous = QDir::currentPath();
    // The expected listing assumes the dialog opens in the current directory; the previous one is
    // restored once the dialog is gone.
    QVERIFY(QDir::setCurrent(QString::fromStdString(root_->File("pkg"))));
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList types;
    QStringList offered;
    QTimer person;
    // Polls every 10 ms because the modal dialog blocks mouseClick until it closes. It waits until
    // the file view lists at least two rows, stops itself so it runs once, records the filter
    // texts and listed names, then presses Escape.
    connect(&person, &QTimer::timeout, &form, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
      if (files == nullptr || files->model()->rowCount(files->rootIndex()) < 2) return;
      person.stop();
      auto* typeList = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; typeList != nullptr && i < typeList->count(); ++i) {
        types << typeList->itemText(i);
      }
      for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row) {
        offered << files->model()->index(row, 0, files->rootIndex()).data().toString();
      }
      // Escape cancels the dialog, so no file is chosen and the file name panel stays empty, as
      // checked at the end.
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    person.start(10);
    // A dialog that never lists the packages is left by the guard.
    QTimer::singleShot(10000, &form, [] {
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    // Returns only once the dialog has closed, so types and offered are filled when the
    // comparisons run.
    QTest::mouseClick(form.findChild<QPushButton*>("btnBrowse"), Qt::LeftButton);
    QDir::setCurrent(previous);
    QCOMPARE(types, (QStringList{QStringLiteral("本体制御ソフトウェア(*.QZF;QZ_)"),
                                 QStringLiteral("全てのファイル(*.*)")}));
    // Sorted because the order of the dialog's rows is not part of the check.
    offered.sort();
    QCOMPARE(offered, (QStringList{"V100.QZF", "v210.qz_"}));
    QCOMPARE(PanelText(&form, "pnlFileName"), QString());
  }

  void iconsOfTheListFromTheProgramAndFromIconFiles() {
    MainWindowForm form({});
    // A new form holds two images: index 0 from resource 140 and index 1 from resource 141.
    QCOMPARE(form.Count(), 2);
    const QImage generic = MainWindowForm::ResourceIcon(140).pixmap(32, 32).toImage();
    const QImage model = MainWindowForm::ResourceIcon(141).pixmap(32, 32).toImage();
    QVERIFY(!generic.isNull());
    QVERIFY(generic != model);
    // An unknown resource number gives a null icon.
    QVERIFY(MainWindowForm::ResourceIcon(142).isNull());
    if (QIcon::fromTheme(QStringLiteral("printer")).isNull()) {
      QCOMPARE(form.Image(0).pixmap(32, 32).toImage(), generic);
    }
    QCOMPARE(form.Image(1).pixmap(32, 32).toImage(), model);

    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const std::string icon = root_->File("model.ico");
    QVERIFY(picture.save(QString::fromStdString(icon), "ICO"));
    // AddIconFile returns the new index, 2 here. A file that cannot be read returns -1 and adds
    // nothing, so Count stays at 3.
    QCOMPARE(form.AddIconFile(icon), 2);
    // A red centre pixel shows that the image comes from the file itself.
    QCOMPARE(form.Image(2).pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    const std::string broken = root_->File("broken.ico");
    testsupport::WriteFile(broken, "not an icon");
    QCOMPARE(form.AddIconFile(broken), -1);
    QCOMPARE(form.Count(), 3);
  }

  void savedPlaceIsTheOuterFrame() {
    // WindowPos holds the outer frame: the frame shown equals the saved rectangle and is written
    // back unchanged at close.
    platform::profile().WriteString("KESTRUP.INI", "WindowPos", "10,20,600,400", kSettingsFileName);
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // QTRY because the window system may place the frame only after the window is shown.
    QTRY_COMPARE(form.frameGeometry(), QRect(10, 20, 600, 400));
    QVERIFY(form.close());
    QCOMPARE(Setting("WindowPos"), std::string("10,20,600,400"));
  }

  void savedPlaceOffEveryScreenOpensOnThePrimaryOne_data() {
    QTest::addColumn<QString>("windowPos");
    QTest::addColumn<QSize>("size");  // empty: the primary screen's available area
    QTest::newRow("far up left") << "-5000,-5000,640,480" << QSize(640, 480);
    QTest::newRow("far down right") << "30000,30000,640,480" << QSize(640, 480);
    // All four values at the int maximum; the expected size is the primary screen's whole
    // available area.
    QTest::newRow("largest values") << "2147483647,2147483647,2147483647,2147483647" << QSize();
    // A size below the minimum grows to 465 by 250, the same minimum that
    // windowNeverSmallerThanItsMinimum checks.
    QTest::newRow("below the minimum") << "-5000,10,100,50" << QSize(465, 250);
  }

  void savedPlaceOffEveryScreenOpensOnThePrimaryOne() {
    QFETCH(QString, windowPos);
    QFETCH(QSize, size);
    platform::profile().WriteString("KESTRUP.INI", "WindowPos", windowPos.toStdString(),
                                    kSettingsFileName);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (size.isEmpty()) size = area.size();
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.frameGeometry().size(), size);
    const QRect frame = form.frameGeometry();
    // On failure the message gives the frame as WindowPos text.
    QVERIFY2(area.contains(frame), PlaceText(frame).c_str());
    QVERIFY(form.close());
    // The corrected place is saved, not the text written before the start.
    QCOMPARE(Setting("WindowPos"), PlaceText(frame));
  }

  void helpTopicOfEveryContextIsInstalled() {
    // The help file lies in the program folder below the root; InstallUpdaterHelp writes the topic
    // pages into the folder checked below.
    Application().HelpFile =
        platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
    QVERIFY(InstallUpdaterHelp());
    // Among these, 0 is the topic of F1 on the main window, 1001 the version topic, and 9999 the
    // help context of the box shown for a file that is not a package.
    for (const char* topic : {"contents", "0", "1001", "1011", "1012", "1016", "1031", "1032",
                              "2001", "2002", "2004", "2005", "2008", "9999"}) {
      const std::string page =
          root_->File(std::string("PROGRAMS/KESTRUP/KESTRUP.HLP/") + topic + ".html");
      QVERIFY2(testsupport::FileExists(page), topic);
      QVERIFY2(testsupport::ReadFile(page).find("<html lang=\"ja\">") != std::string::npos, topic);
    }
  }

  // The topic of version information names this build's version, also over the page that an
  // earlier version laid down; a topic a maintainer edited stays.
  void versionTopicShowsTheVersionOfThisBuild() {
    Application().HelpFile =
        platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
    const std::string folder = root_->File("PROGRAMS/KESTRUP/KESTRUP.HLP/");
    testsupport::WriteFile(folder + "1001.html", "<p>バージョン 0.9</p>");
    testsupport::WriteFile(folder + "1011.html", "edited");
    QVERIFY(InstallUpdaterHelp());
    const std::string page = testsupport::ReadFile(folder + "1001.html");
    QVERIFY(page.find("ORVELLA Color Lumetra QZ バージョンアップ") != std::string::npos);
    QVERIFY(page.find("バージョン " QZ_VERSION "</p>") != std::string::npos);
    QVERIFY(page.find("0.9") == std::string::npos);
    QVERIFY(page.find('@') == std::string::npos);
    QCOMPARE(testsupport::ReadFile(folder + "1011.html"), std::string("edited"));

    // As the person sees it through the menu item.
    QtHelpHost host;
    // The real Qt help host replaces the default only while helpInPlace lives.
    platform::ScopedServiceReplacement<THelpHost> helpInPlace(HelpHostSlot(), host);
    MainWindowForm form({});
    form.show();
    form.findChild<QAction*>("MA_Version")->trigger();
    // The test expects Instance(false) to return the viewer the menu item opened.
    QtHelpViewer* viewer = QtHelpViewer::Instance(false);
    QVERIFY(viewer != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->Browser()->toPlainText().contains(QStringLiteral("バージョン " QZ_VERSION)));
    QVERIFY(viewer->grab().save(QZ_ARTIFACT_DIR "/help_version_topic.png"));
    delete viewer;
  }

  void everyHelpTopicHasItsEnglishPage() {
    Application().HelpFile =
        platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
    QVERIFY(InstallUpdaterHelp());  // also makes the topics' resources known
    const QStringList faults = testsupport::EnglishHelpFaults(QStringLiteral(":/help/KESTRUP.HLP"));
    // The faults are joined into the failure message, so each missing or faulty page is named.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // F1 on the main window and the version button, as a person uses them: the topics in the
  // language of the process. Under English, pictures of the help window on the main window's
  // topic and on the version topic (kestrup-help-en.png, kestrup-version-en.png).
  void helpAndVersionInTheLanguageOfTheProcess_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("version");
    QTest::newRow("Japanese") << false << "KESTRUP.HLP/" << QString::fromUtf8("メイン画面の使い方")
                              << QString::fromUtf8("バージョン " QZ_VERSION);
    QTest::newRow("English") << true << "KESTRUP.HLP/en/"
                             << "Using the Main Window"
                             << "Version " QZ_VERSION;
  }
  void helpAndVersionInTheLanguageOfTheProcess() {
    QFETCH(bool, english);
    QFETCH(QString, folder);
    QFETCH(QString, heading);
    QFETCH(QString, version);
    // The language is set for this row only; the title is set again after it so the form's title
    // follows the language, and the viewer's title must equal it.
    testsupport::ScopedLanguage language(english ? platform::Language::kEnglish
                                                 : platform::Language::kJapanese);
    Application().Title = UpdaterTitle();
    Application().HelpFile =
        platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
    QVERIFY(InstallUpdaterHelp());
    QtHelpHost host;
    platform::ScopedServiceReplacement<THelpHost> helpInPlace(HelpHostSlot(), host);
    MainWindowForm form({});
    ShowActive(form);

    QTest::keyClick(&form, Qt::Key_F1);
    // Owned by the test, so the viewer is deleted at the end of each row.
    std::unique_ptr<QtHelpViewer> viewer(QtHelpViewer::Instance(false));
    QVERIFY(viewer != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    // The page path ends in the folder of the process's language: KESTRUP.HLP/ for Japanese and
    // KESTRUP.HLP/en/ for English.
    QVERIFY2(viewer->CurrentPage().endsWith(folder + "0.html"), qPrintable(viewer->CurrentPage()));
    QVERIFY(viewer->Browser()->toPlainText().startsWith(heading));
    QCOMPARE(viewer->windowTitle(), form.windowTitle());
    if (english) {
      const QStringList clipped = testsupport::ClippedTexts(*viewer);
      QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
      QVERIFY(viewer->grab().save(QZ_ARTIFACT_DIR "/kestrup-help-en.png"));
    }

    // ToolButton4 opens the version topic in the same viewer that F1 opened.
    QTest::mouseClick(form.findChild<QToolButton*>("ToolButton4"), Qt::LeftButton);
    QVERIFY2(viewer->CurrentPage().endsWith(folder + "1001.html"),
             qPrintable(viewer->CurrentPage()));
    QVERIFY(viewer->Browser()->toPlainText().contains(version));
    if (english) QVERIFY(viewer->grab().save(QZ_ARTIFACT_DIR "/kestrup-version-en.png"));
  }

  void f1OpensTheHelpOfTheMainWindow() {
    testsupport::ScriptedHelp help;
    // ScriptedHelp records every help request instead of showing it; F1 asks for context 0 and the
    // version action for 1001.
    platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
    MainWindowForm form({});
    ShowActive(form);
    QTest::keyClick(&form, Qt::Key_F1);
    form.findChild<QAction*>("MA_Version")->trigger();
    QCOMPARE(help.shown.size(), size_t{2});
    QCOMPARE(help.shown[0].data, uintptr_t{0});
    QCOMPARE(help.shown[1].data, uintptr_t{1001});
  }

  void secondStartRaisesTheFirstWindowAndEndsWithOne() {
    MainWindowForm form({});
    // The test process takes the single-instance role itself, so the program started below finds
    // it running, asks it to raise the form and ends with 1.
    QtSingleInstance first(kUpdaterProgram);
    QVERIFY(first.Start());
    first.SetRaiseTarget([&form] { return &form; });
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);
    // Minimized first, so the raise shows as the form no longer being minimized.
    form.showMinimized();
    QProcess second;
    second.start(QStringLiteral(KESTRUP_PATH), {});
    QVERIFY(second.waitForStarted());
    // The first instance answers in its event loop, which QTRY keeps running.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QTRY_COMPARE(raised.count(), 1);
    QVERIFY(!form.isMinimized());
    QVERIFY(form.isVisible());
  }

  void windowNeverSmallerThanItsMinimum() {
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A resize below the minimum leaves the frame at least 465 by 250.
    form.resize(100, 100);
    QVERIFY(form.frameGeometry().width() >= 465);
    QVERIFY(form.frameGeometry().height() >= 250);
  }

  void commandLineOpensThePackageThenSwitchesMessagesOff() {
    const std::string path = root_->File("pkg/PLAIN.BIN");
    testsupport::WriteFile(path, "not a firmware package");
    // Although "/nm" comes first, the box for the file that is not a package still shows;
    // MessagesEnabled is 0 only after the package was opened.
    MainWindowForm form({"/nm", path});
    QCOMPARE(boxes_->shown.size(), size_t{1});
    QCOMPARE(boxes_->shown[0].helpContext, 9999u);
    QCOMPARE(PanelText(&form, "pnlFileName"), QString::fromStdString(path));
    // A file that is not a package keeps its path in the name panel but leaves the state panel
    // empty.
    QCOMPARE(PanelText(&form, "pnlFileState"), QString());
    QCOMPARE(form.Logic().MessagesEnabled, 0);
  }

  void fileStatePanelForUnknownDescriptionOrVersion() {
    const std::string path = root_->File("pkg/V.QZF");
    // The description is "?", so the state panel shows only the version, with no box; compare the
    // description and version joined by a space in the screenshot test.
    testsupport::WriteFile(
        path, platform::Utf8ToCp932("[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=?\r\n"
                                    "DownLoadVersion=第2版\r\n\x1A"));
    MainWindowForm form({path});
    QCOMPARE(PanelText(&form, "pnlFileState"), QStringLiteral("第2版"));
    QVERIFY(boxes_->shown.empty());
  }

  void selectionKeptAcrossRefreshAndDefaultRowWhenItDisappears() {
    QVERIFY(InstallTestPrinter("Zeta", kModelDriver, "LPT1:"));
    QVERIFY(InstallTestPrinter("Alpha", kModelDriver, "LPT1:"));
    QVERIFY(InstallTestPrinter("Mid", kModelDriver, "LPT1:"));
    // The default printer's row is selected at start, although the rows are sorted and it is not
    // the first one installed.
    QVERIFY(platform::spooler().SetDefaultPrinter("Alpha"));
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget* list = form.PrinterList();
    QCOMPARE(Captions(list), (QStringList{"Alpha", "Mid", "Zeta"}));
    QCOMPARE(SelectedCaption(list), QStringLiteral("Alpha"));

    // The person picks "Zeta"; the refresh command keeps it.
    const QRect zeta = list->visualItemRect(RowOf(list, "Zeta"));
    // A click at the centre of the row in the viewport selects it as a person would, and the
    // selected panel follows.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zeta.center());
    QCOMPARE(PanelText(&form, "pnlSelected"), QStringLiteral("Zeta"));
    form.findChild<QAction*>("MV_New")->trigger();
    QCOMPARE(SelectedCaption(list), QStringLiteral("Zeta"));

    // Another program removes it: the broadcast refreshes the list, the default printer's row
    // is chosen.
    DeletePrinter("Zeta");
    // QTRY waits for the spooler's change broadcast to reach the form and refresh the list; the
    // test calls no refresh itself.
    QTRY_COMPARE(Captions(list), (QStringList{"Alpha", "Mid"}));
    QCOMPARE(SelectedCaption(list), QStringLiteral("Alpha"));
    QCOMPARE(PanelText(&form, "pnlSelected"), QStringLiteral("Alpha"));
  }

  void screenshotWithThreeQueuesOneDimmedAndAnOpenedPackage() {
    QVERIFY(InstallTestPrinter(platform::Utf8ToCp932("カラーレーザー 2F"), kModelDriver, "LPT1:"));
    QVERIFY(InstallTestPrinter(platform::Utf8ToCp932("ﾓﾉｸﾛ事務所"), kGenericDriver, "COM1:"));
    QVERIFY(InstallTestPrinter("Office QZ", kModelDriver, "LPT2:"));
    QVERIFY(platform::spooler().SetDefaultPrinter("Office QZ"));
    const std::string path = root_->File("pkg/V210.QZF");
    testsupport::WriteFile(
        path, platform::Utf8ToCp932("[KV_DownLoad]\r\nFileFormat=QZF\r\n"
                                    "DownLoadDesc=本体制御ソフトウェア\r\nDownLoadVersion=2.10\r\n"
                                    "DownLoadPrinter=ORVELLA Color Lumetra QZ\r\n\x1A"
                                    "data"));
    MainWindowForm form({path});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget* list = form.PrinterList();
    QCOMPARE(list->topLevelItemCount(), 3);
    const TListView& rows = form.Logic().lstvwPrinters;
    int dimmed = 0;
    // Cut marks a dimmed row; of the three queues only the generic driver's is dimmed.
    for (const TListItem& row : rows.Items()) dimmed += row.Cut ? 1 : 0;
    QCOMPARE(dimmed, 1);
    // The dimmed row's icon is drawn differently from the same icon undimmed.
    QTreeWidgetItem* cut = RowOf(list, QStringLiteral("ﾓﾉｸﾛ事務所"));
    QVERIFY(cut != nullptr);
    const QImage drawn = cut->icon(0).pixmap(32, 32).toImage();
    // Image 0 is the generic icon, the one the dimmed row uses; the drawn icon must differ from
    // it.
    const QImage plain = form.Image(0).pixmap(32, 32).toImage();
    QVERIFY(drawn != plain);
    // The description and the version from the package header, joined by a space.
    QCOMPARE(PanelText(&form, "pnlFileState"), QStringLiteral("本体制御ソフトウェア 2.10"));
    QCOMPARE(PanelText(&form, "pnlSelected"), QStringLiteral("Office QZ"));
    const QString file = QStringLiteral(QZ_ARTIFACT_DIR "/kestrup-main-window.png");
    QVERIFY(form.grab().save(file));
  }

  // Under English: the window's own texts and its menus in English, each text within its control,
  // and a picture beside the tests (kestrup-main-window-en.png).
  void theWindowInEnglish() {
    testsupport::ScopedLanguage english(platform::Language::kEnglish);
    Application().Title = UpdaterTitle();
    QVERIFY(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
    MainWindowForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZ Firmware Update"));
    QCOMPARE(PanelText(&form, "lblFileName"), QStringLiteral("Firmware package"));
    QCOMPARE(form.findChild<QPushButton*>("btnBrowse")->text(), QStringLiteral("&Browse..."));
    QStringList menus;
    for (const QAction* menu : form.menuBar()->actions()) menus << menu->text();
    QCOMPARE(menus, QStringList({"&File", "&View", "&Help"}));
    QCOMPARE(form.PrinterList()->headerItem()->text(0), QStringLiteral("Printer"));
    const QStringList clipped = testsupport::ClippedTexts(form);
    // ClippedTexts lists each text that does not fit its control; the list is joined into the
    // failure message.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    QVERIFY(form.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/kestrup-main-window-en.png")));
  }

 private:
  std::unique_ptr<testsupport::TempRoot> root_;
  std::unique_ptr<testsupport::ScriptedMessageBoxes> boxes_;
  std::optional<platform::ScopedServiceReplacement<TMessageBoxHost>> boxesInPlace_;
};

// QTEST_MAIN creates the application object and runs every private slot as a test, with init
// before and cleanup after each one.
QTEST_MAIN(Unit1FormTest)
#include "MainWindowFormTest.moc"

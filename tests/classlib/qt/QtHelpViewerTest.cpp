// The help viewer over a help folder installed from the test's resources, and the help button of
// a message box.
#include "classlib/qt/QtHelpViewer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "tests/classlib/qt/QtProgramTests.h"
#include "tests/support/EnglishHelpTopics.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TempRoot.h"

namespace {

// Fixture topics built into the test's resources, given to InstallHelpTopics as the folder to copy
// from.
const QString kTopics = QStringLiteral(":/helpfixture/help/TESTPROG.HLP");
// The help file the application names. The install test finds its folder under the temporary root
// as PROGRAMS/TESTPROG/TESTPROG.HLP, so the drive is dropped and the file's path becomes a folder.
constexpr char kHelpFile[] = "C:\\PROGRAMS\\TESTPROG\\TESTPROG.HLP";

// Keeps only the last path part. Page() therefore gives "1001.html" both for the Japanese page and
// for "en/1001.html".
QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// Each private slot is one Qt Test case, with init run before it and cleanup after it.
class QtHelpViewerTest : public QObject {
  Q_OBJECT

 private:
  // A new temporary root for every case, made in init and dropped last in cleanup, so installed
  // topics never carry over.
  std::unique_ptr<testsupport::TempRoot> root_;
  QtHelpHost host_;
  // Optional, so init can put the help host in place and cleanup can take it back before the
  // viewer is deleted.
  std::optional<platform::ScopedServiceReplacement<THelpHost>> hostInPlace_;

  // Passing false only looks up the existing viewer: quitClosesTheWindow expects nullptr here
  // before any help was asked for.
  QtHelpViewer* Viewer() { return QtHelpViewer::Instance(false); }
  // Empty when there is no viewer, and also when the viewer shows no page, as
  // missingHelpShowsAPageNotAnError expects.
  QString Page() { return Viewer() != nullptr ? FileName(Viewer()->CurrentPage()) : QString(); }
  // The page shown, by its name inside the help folder ("en/1001.html").
  QString PageInFolder() {
    // Relative to the installed folder, so the language subfolder stays in the result:
    // "en/1001.html" against "1001.html".
    return QDir(HelpFolder(kHelpFile)).relativeFilePath(Viewer()->CurrentPage());
  }

 private slots:
  void init() {
    root_ = std::make_unique<testsupport::TempRoot>();
    // The viewer takes its window title from this title, as contextOpensItsTopic checks.
    Application().Title = "\x83\x65\x83\x58\x83\x67";  // テスト
    Application().HelpFile = kHelpFile;
    hostInPlace_.emplace(HelpHostSlot(), host_);
  }
  // Runs in reverse of init. Deleting the viewer makes the next case's Viewer() start from
  // nullptr; when no case opened one, this deletes a null pointer and does nothing.
  void cleanup() {
    hostInPlace_.reset();
    delete QtHelpViewer::Instance(false);
    Application().HelpFile.clear();
    Application().Title.clear();
    root_.reset();
  }

  // A page already in the folder is kept ("edited"), while missing pages (contents, 1001) are
  // copied and must end up writable.
  void installCopiesMissingTopicsAndKeepsEditedOnes() {
    const QString folder = QString::fromStdString(root_->File("PROGRAMS/TESTPROG/TESTPROG.HLP"));
    QDir().mkpath(folder);
    testsupport::WriteFile((folder + "/1002.html").toStdString(), "edited");
    QVERIFY(InstallHelpTopics(kTopics));
    QVERIFY(QFile::exists(folder + "/contents.html"));
    QVERIFY(QFile::exists(folder + "/1001.html"));
    QCOMPARE(testsupport::ReadFile((folder + "/1002.html").toStdString()), std::string("edited"));
    QVERIFY(QFileInfo(folder + "/1001.html").isWritable());
    // Found whatever the case of the help file's name.
    Application().HelpFile = "C:\\programs\\testprog\\testprog.hlp";
    // The lower-case name must land in the same folder: PROGRAMS still holds only TESTPROG, not a
    // second folder.
    QVERIFY(InstallHelpTopics(kTopics));
    QCOMPARE(QDir(QString::fromStdString(root_->File("PROGRAMS")))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"TESTPROG"});
    Application().HelpFile.clear();
    // With no help file named there is no folder to install into, so the install reports failure.
    QVERIFY(!InstallHelpTopics(kTopics));
  }

  // A page with a field is filled in and replaces the copy of an earlier build; a page without
  // one that is already there stays as it is.
  void pageWithFieldsIsWrittenAnewEveryTime() {
    const QString source = QString::fromStdString(root_->File("source"));
    QDir().mkpath(source);
    testsupport::WriteFile((source + "/1001.html").toStdString(), "<p>@NAME@ @VERSION@</p>");
    testsupport::WriteFile((source + "/1002.html").toStdString(), "<p>shipped</p>");
    const QString folder = QString::fromStdString(root_->File("PROGRAMS/TESTPROG/TESTPROG.HLP"));
    QDir().mkpath(folder);
    testsupport::WriteFile((folder + "/1001.html").toStdString(), "<p>TESTPROG 1.0</p>");
    testsupport::WriteFile((folder + "/1002.html").toStdString(), "edited");

    // Each marker in a page is replaced by its value. The expected bytes below are the filled-in
    // page as written to disk.
    const QList<HelpPageField> fields{{"@NAME@", QString::fromUtf8("テスト")},
                                      {"@VERSION@", "2.1"}};
    QVERIFY(InstallHelpTopics(source, fields));
    QCOMPARE(testsupport::ReadFile((folder + "/1001.html").toStdString()),
             std::string("<p>\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 2.1</p>"));
    QCOMPARE(testsupport::ReadFile((folder + "/1002.html").toStdString()), std::string("edited"));

    // Without fields the page is an ordinary one: the copy there stays.
    QVERIFY(InstallHelpTopics(source));
    QCOMPARE(testsupport::ReadFile((folder + "/1001.html").toStdString()),
             std::string("<p>\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 2.1</p>"));
  }

  void contextOpensItsTopic() {
    QVERIFY(InstallHelpTopics(kTopics));
    QVERIFY(Application().HelpContext(1001));
    QVERIFY(Viewer() != nullptr);
    QVERIFY(Viewer()->isVisible());
    QCOMPARE(Page(), QString("1001.html"));
    QCOMPARE(Viewer()->windowTitle(), QString::fromUtf8("テスト"));
    QVERIFY(Viewer()->Browser()->toPlainText().contains(QString::fromUtf8("本体制御ソフトウェア")));
    QVERIFY(Viewer()->Browser()->toPlainText().contains(QString::fromUtf8("ｾｯﾄｱｯﾌﾟ")));
    QVERIFY(QTest::qWaitForWindowExposed(Viewer()));
    // The screenshot must save successfully to the artifact folder, or the case fails.
    QVERIFY(Viewer()->grab().save(QZ_ARTIFACT_DIR "/help_viewer_topic_1001.png"));

    // A link to another topic (resolved as a click resolves it), then back, then the contents.
    Viewer()->Browser()->setSource(Viewer()->Browser()->source().resolved(QUrl("1002.html")));
    QCOMPARE(Page(), QString("1002.html"));
    // The case relies on the viewer's push buttons being found in the order contents (0), then
    // back (1).
    auto* back = Viewer()->findChildren<QPushButton*>().at(1);
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(Page(), QString("1001.html"));
    Viewer()->findChildren<QPushButton*>().at(0)->click();
    QCOMPARE(Page(), QString("contents.html"));

    // One window for every request.
    QtHelpViewer* viewer = Viewer();
    QVERIFY(Application().HelpContext(1002));
    QCOMPARE(Viewer(), viewer);
    QCOMPARE(Page(), QString("1002.html"));
  }

  // Context 0, a context with no page (4242), HELP_CONTENTS and HELP_FINDER all end on the
  // contents page.
  void contextWithoutATopicShowsTheContents() {
    QVERIFY(InstallHelpTopics(kTopics));
    QVERIFY(Application().HelpContext(0));
    QCOMPARE(Page(), QString("contents.html"));
    QVERIFY(Application().HelpContext(4242));
    QCOMPARE(Page(), QString("contents.html"));
    QVERIFY(Application().HelpCommand(HELP_CONTENTS, 0));
    QCOMPARE(Page(), QString("contents.html"));
    QVERIFY(Application().HelpCommand(HELP_FINDER, 0));
    QCOMPARE(Page(), QString("contents.html"));
  }

  // The topic in the language of the process; under English a topic without an English page
  // shows its Japanese one, and the contents are the English contents.
  void topicsFollowTheLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("contents");
    QTest::newRow("English topic") << true << 1001 << "en/1001.html"
                                   << "updates the printer's firmware"
                                   << "en/contents.html";
    // 1002 has no English page, so the Japanese page is shown, but the contents button still leads
    // to the English contents.
    QTest::newRow("no English topic")
        << true << 1002 << "1002.html" << QString::fromUtf8("[実行]") << "en/contents.html";
    QTest::newRow("English, no topic") << true << 4242 << "en/contents.html"
                                       << "About"
                                       << "en/contents.html";
    QTest::newRow("Japanese topic") << false << 1001 << "1001.html"
                                    << QString::fromUtf8("本体制御ソフトウェア") << "contents.html";
  }
  void topicsFollowTheLanguage() {
    QFETCH(bool, english);
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(QString, contents);
    // Sets the process language for this row only, before the install and the help request.
    testsupport::ScopedLanguage language(english ? platform::Language::kEnglish
                                                 : platform::Language::kJapanese);
    QVERIFY(InstallHelpTopics(kTopics));
    QVERIFY(Application().HelpContext(context));
    QCOMPARE(PageInFolder(), page);
    // On failure, prints the phrase that was not found.
    QVERIFY2(Viewer()->Browser()->toPlainText().contains(text), qPrintable(text));
    Viewer()->findChildren<QPushButton*>().at(0)->click();
    QCOMPARE(PageInFolder(), contents);
  }

  // The check of a program's English topics names each page that falls short.
  void englishTopicsCheckNamesEachFault() {
    // The fixture has exactly one fault: 1002 lacks an English page.
    QCOMPARE(testsupport::EnglishHelpFaults(kTopics), QStringList{"1002.html: no English page"});

    const QString folder = QString::fromStdString(root_->File("topics"));
    QDir().mkpath(folder + "/en");
    const auto write = [&folder](const char* name, const char* text) {
      testsupport::WriteFile((folder + "/" + name).toStdString(), text);
    };
    write("contents.html", "<html lang=\"ja\"><title>目次</title>");
    write("1001.html", "<html lang=\"ja\"><p>バージョン @VERSION@</p>");
    write("1002.html", "<html lang=\"ja\"><p>手順</p>");
    // The link to 1001.html resolves to en/1001.html, which exists. The "#top" fragment is dropped
    // before 1003.html is looked up, and the external link is not checked.
    write("en/contents.html",
          "<html lang=\"en\"><title>目次</title><a href=\"1001.html\">About</a>"
          "<a href=\"1003.html#top\">Steps</a><a href=\"https://example.invalid/\">Web</a>");
    write("en/1001.html", "<html lang=\"ja\"><h2>About</h2><p>Version</p>");
    // en/1001.html omits @VERSION@, which its Japanese page has. It is also marked "ja", and the
    // English contents keep a Japanese title. The faults are listed in this order, grouped by
    // page.
    QCOMPARE(testsupport::EnglishHelpFaults(folder),
             QStringList({"1002.html: no English page", "en/1001.html: no field @VERSION@",
                          "en/1001.html: not marked as English",
                          QString::fromUtf8("en/contents.html: Japanese heading 目次"),
                          "en/contents.html: link to a missing page 1003.html"}));
  }

  void helpFileNamedInAnotherCase() {
    QVERIFY(InstallHelpTopics(kTopics));
    // A name differing only in case from the installed folder must still find the topics.
    Application().HelpFile = "C:\\PROGRAMS\\TESTPROG\\testprog.hlp";
    QVERIFY(Application().HelpContext(1001));
    QCOMPARE(Page(), QString("1001.html"));
  }

  // No topics are installed here. HelpContext still succeeds, and the viewer shows a "not found"
  // text with no page, without opening a modal error box.
  void missingHelpShowsAPageNotAnError() {
    QVERIFY(Application().HelpContext(1001));
    QVERIFY(Viewer()->isVisible());
    QCOMPARE(Page(), QString());
    QVERIFY(Viewer()->Browser()->toPlainText().contains(QString::fromUtf8("見つかりません")));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void quitClosesTheWindowAndUnknownCommandsShowNothing() {
    QVERIFY(InstallHelpTopics(kTopics));
    // An unknown command fails and creates no viewer. HELP_QUIT only hides the viewer, so Viewer()
    // is still non-null after it.
    QVERIFY(!Application().HelpCommand(0x99, 0));
    QVERIFY(Viewer() == nullptr);
    QVERIFY(Application().HelpContext(1001));
    QVERIFY(Application().HelpCommand(HELP_QUIT, 0));
    QVERIFY(!Viewer()->isVisible());
  }

  // The help button opens the topic of the box's context, the box stays open and the help window
  // takes input beside it; after the box the help window stays open as a window of its own.
  void helpButtonOfAMessageBox() {
    QVERIFY(InstallHelpTopics(kTopics));
    MessageBoxRequest request;
    request.caption = Application().Title;
    request.text = "\x83\x65\x83\x58\x83\x67";
    request.style = MB_OK | MB_ICONINFORMATION | MB_HELP;
    request.helpContext = 1001;
    bool stillOpen = false;
    QWidget* helpParent = nullptr;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QTest::mouseClick(box->findChild<QPushButton*>("helpButton"), Qt::LeftButton);
      stillOpen = box->isVisible() && QApplication::activeModalWidget() == box;
      helpParent = Viewer() != nullptr ? Viewer()->parentWidget() : nullptr;
      QVERIFY(QTest::qWaitForWindowExposed(box));
      box->grab().save(QZ_ARTIFACT_DIR "/message_box_with_help.png");
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    QCOMPARE(QtMessageBoxHost().Show(request), IDOK);
    QVERIFY(stillOpen);
    QVERIFY(helpParent != nullptr);  // a window of the box while the box ran
    QCOMPARE(Page(), QString("1001.html"));
    QVERIFY(Viewer()->isVisible());
    QCOMPARE(Viewer()->parentWidget(), nullptr);
  }
};

// Factory called by QtProgramTestsMain to run this class under the shared QApplication.
QObject* NewQtHelpViewerTest() { return new QtHelpViewerTest; }

#include "QtHelpViewerTest.moc"

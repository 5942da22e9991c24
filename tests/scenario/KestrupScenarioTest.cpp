// The firmware update as a person does it, across the programs: an installation program installs
// the printer with ZENTIL32 (zentil32-run, Make32Printer) into a fresh system root; then kestrup,
// offscreen, started with the compressed sample package in its automatic mode, shows the
// confirmation (answered OK here), downloads and ends. The port holds exactly the job.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/CodePage.h"
#include "tests/support/DownloadJobs.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "updater/core/MessageDialog.h"
#include "updater/qt/KestrupProgram.h"
#include "updater/qt/MessageDialogForm.h"

using namespace updater;

namespace {

using testsupport::ReadFile;

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

class KestrupScenarioTest : public QObject {
  Q_OBJECT

 private slots:
  void installThePrinterThenDownloadTheSamplePackage() {
    testsupport::TempRoot root;
    QVERIFY(Run(QZ_SETUP_SAMPLE_SCRIPT " '" + root.Path() + "'"));
    QVERIFY(Run(QZ_ZENTIL32_RUN " Make32Printer >/dev/null"));
    QCOMPARE(testsupport::InstalledPrinters().size(), size_t(1));

    // The package as a person copies it to the machine; the updater set to run by itself.
    testsupport::WriteFile(root.File("FIRM/V100.QZ_"), ReadFile(QZ_SAMPLE_PACKAGE_DIR "/V100.QZ_"));
    testsupport::WriteFile(root.File("WINDOWS/KESTRUP.INI"), "[KESTRUP.INI]\r\nAppearance=0\r\n");

    QString confirmation;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      TDlgMsgBox* box = nullptr;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* shown = dynamic_cast<TDlgMsgBox*>(widget);
        if (shown != nullptr && shown->isVisible()) box = shown;
      }
      if (box == nullptr) return;
      confirmation = box->Label1->text();
      QTest::mouseClick(box->ButtonOk, Qt::LeftButton);
    });
    answer.start(20);
    // A program that never ends fails here rather than at the suite's time limit.
    QTimer::singleShot(60000, [] { QApplication::exit(99); });
    // The package by its host path, as a person names it on the command line.
    const int exitCode = RunKestrup({root.File("FIRM/V100.QZ_")});
    answer.stop();

    QCOMPARE(exitCode, 0);
    QCOMPARE(confirmation, QStringLiteral("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。"));
    const std::string data = ReadFile(QZ_SAMPLE_PACKAGE_DIR "/V100.DAT");
    const std::string expected = testsupport::DownloadJob(data, true, true);
    const std::string sent = testsupport::PortOutput("LPT1:");
    QCOMPARE(sent.size(), expected.size());
    QVERIFY(sent == expected);
    QVERIFY(ReadFile(root.File("PROGRAMS/KESTRUP/DownLoad.log")).find("Sample firmware 1.00") !=
            std::string::npos);
  }
};

QTEST_MAIN(KestrupScenarioTest)
#include "KestrupScenarioTest.moc"

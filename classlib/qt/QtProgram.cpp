/*
 * Puts a program's Qt side in place and takes it down again. The member initialisers put the
 * message-box, help and cursor hosts in their slots, and the constructor adds the fonts, the style
 * and Qt's catalogue. The destructor deletes the help window and gives up the single-instance
 * lock.
 */
#include "classlib/qt/QtProgram.h"

#include <QApplication>

#include "classlib/Cursor.h"
#include "classlib/Help.h"
#include "classlib/MessageBox.h"
#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/ProgramStyle.h"
#include "classlib/qt/QtCatalogue.h"
#include "platform/Language.h"

QtProgram::QtProgram(std::string mutexName)
    : cursor_(std::make_unique<QtCursorHost>()),
      instance_(std::make_unique<QtSingleInstance>(std::move(mutexName))) {
  InstallJapaneseFontSubstitutes();
  // The application font and the style need a widget application; under a bare QCoreApplication
  // only the catalogue is loaded.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QApplication::setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    InstallProgramStyle();
  }
  // Qt's own texts in the language of the programs' texts.
  LoadQtCatalogue(platform::CurrentLanguage() == platform::Language::kJapanese
                      ? QStringLiteral("ja")
                      : QStringLiteral("en"));
}

QtProgram::~QtProgram() {
  // Instance(false) only looks the help window up, so none is made just to be deleted.
  if (QtHelpViewer* viewer = QtHelpViewer::Instance(false)) delete viewer;
  instance_->Release();
}

bool QtProgram::StartSingleInstance() { return instance_->Start(); }

void QtProgram::SetRaiseTarget(std::function<QWidget*()> target) {
  instance_->SetRaiseTarget(std::move(target));
}

/*
 * Keeps at most one of Qt's translators installed, tracked by a guarded pointer. Each call removes
 * and deletes the previous translator before loading the next one.
 */
#include "classlib/qt/QtCatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool LoadQtCatalogue(const QString& language) {
  static QPointer<QTranslator> installed;
  if (!installed.isNull()) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  // Parented to the application, so the QPointer reads null once the application deletes it.
  auto* catalogue = new QTranslator(QCoreApplication::instance());
  if (!catalogue->load(QStringLiteral("qtbase_") + language,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // By now the earlier catalogue is already gone, so Qt shows its built-in English.
    delete catalogue;
    return false;
  }
  QCoreApplication::installTranslator(catalogue);
  installed = catalogue;
  return true;
}

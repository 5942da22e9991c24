/*
 * Checks that JapaneseFont resolves both Japanese and Latin face names to an installed Gothic font
 * and keeps the requested point size.
 */
#include "classlib/qt/JapaneseFonts.h"

#include <QFontInfo>
#include <QtTest>

class JapaneseFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void facesResolveToTheIpaGothicFonts_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("installed");  // the font's names, Latin and Japanese
    const QStringList proportional{"IPAPGothic", "IPA Pゴシック"};
    const QStringList fixed{"IPAGothic", "IPAゴシック"};
    QTest::newRow("ＭＳ Ｐゴシック") << "ＭＳ Ｐゴシック" << proportional;
    QTest::newRow("ＭＳ ゴシック") << "ＭＳ ゴシック" << fixed;
    QTest::newRow("MS PGothic") << "MS PGothic" << proportional;
  }

  void facesResolveToTheIpaGothicFonts() {
    QFETCH(QString, face);
    QFETCH(QStringList, installed);
    const QFont font = JapaneseFont(face, 9);
    QCOMPARE(font.pointSize(), 9);
    // QFontInfo gives the family that was actually matched; either of that font's names is
    // accepted.
    const QString family = QFontInfo(font).family();
    QVERIFY2(installed.contains(family), qPrintable(family));
  }
};

QTEST_MAIN(JapaneseFontsTest)
#include "JapaneseFontsTest.moc"

/*
 * Checks that LoadQtCatalogue switches the texts of Qt's own widgets to the language named. It
 * returns false for a language with no catalogue, and Qt then falls back to its English. A later
 * successful load replaces whatever an earlier one put in.
 */
#include "classlib/qt/QtCatalogue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The value of this Qt string, in Qt's QLineEdit context, shows which catalogue is active.
QString SelectAll() { return QCoreApplication::translate("QLineEdit", "Select All"); }

TEST(QtCatalogue, QtsOwnTextsFollowTheLanguageLoadedLast) {
  int argc = 1;
  char name[] = "qz";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  ASSERT_TRUE(LoadQtCatalogue(QStringLiteral("ja")));
  EXPECT_EQ(SelectAll(), QStringLiteral("すべてを選択"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").left(4),
            QStringLiteral("アドレス"));

  // A language without a catalogue leaves Qt's own English, not the language loaded before.
  EXPECT_FALSE(LoadQtCatalogue(QStringLiteral("xx")));
  EXPECT_EQ(SelectAll(), QStringLiteral("Select All"));

  ASSERT_TRUE(LoadQtCatalogue(QStringLiteral("ja")));
  // Loading "en" succeeds and overrides the Japanese loaded just before, so English counts as a
  // catalogue of its own.
  ASSERT_TRUE(LoadQtCatalogue(QStringLiteral("en")));
  EXPECT_EQ(SelectAll(), QStringLiteral("Select All"));
}

}  // namespace

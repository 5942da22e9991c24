#include "classlib/qt/JapaneseFonts.h"

#include <mutex>

namespace {

// Both spellings of each face are in use: the Japanese one in dialog resources, the Latin one
// in code that was written against an English system.
struct Substitute {
  const char* face;
  const char* installed;
};
constexpr Substitute kSubstitutes[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
};

}  // namespace

void InstallJapaneseFontSubstitutes() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Substitute& s : kSubstitutes) {
      QFont::insertSubstitution(QString::fromUtf8(s.face), QString::fromUtf8(s.installed));
    }
  });
}

QFont JapaneseFont(const QString& faceName, int pointSize) {
  InstallJapaneseFontSubstitutes();
  QFont font(faceName, pointSize);
  // The substitute may be missing too; any Japanese sans-serif then beats a Latin-only default.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The Japanese fonts the programs' dialogs name. "ＭＳ Ｐゴシック" and "ＭＳ ゴシック" are not
// installed on Linux; the IPA Gothic fonts have the same proportional and fixed-pitch designs and
// stand in for them through Qt's font substitution, so a dialog names its font as it always did.
#pragma once

#include <QFont>
#include <QString>

// Registers the substitutions; later calls do nothing.
void InstallJapaneseFontSubstitutes();

// The font of a dialog or control: face name and size in points.
QFont JapaneseFont(const QString& faceName, int pointSize);

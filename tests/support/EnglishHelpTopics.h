// The English topics of a help folder (classlib/Help.h), a Qt resource folder or a folder on disk:
// every topic has its English page in "en/"; an English page is marked as English, its title and
// headings hold no Japanese, it keeps the fields of its topic ("@QZ_VERSION@"), and its links lead
// to English pages. Each fault names its page ("1002.html: no English page").
#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QString ReadHelpPage(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QStringList EnglishHelpFaults(const QString& folder) {
  QStringList faults;
  const QDir japanese(folder);
  const QDir english(folder + QStringLiteral("/en"));
  const QStringList pages = {QStringLiteral("*.html")};
  const QStringList topics = japanese.entryList(pages, QDir::Files, QDir::Name);
  if (topics.isEmpty()) faults << folder + QStringLiteral(": no topics");
  const QSet<QString> englishPages = [&] {
    const QStringList names = english.entryList(pages, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
  }();

  const QRegularExpression field(QStringLiteral("@[A-Z_]+@"));
  for (const QString& topic : topics) {
    if (!englishPages.contains(topic)) {
      faults << topic + QStringLiteral(": no English page");
      continue;
    }
    const QString text = ReadHelpPage(english.filePath(topic));
    for (const auto& match : field.globalMatch(ReadHelpPage(japanese.filePath(topic)))) {
      if (!text.contains(match.captured())) {
        faults << QStringLiteral("en/") + topic + QStringLiteral(": no field ") + match.captured();
      }
    }
  }

  const QRegularExpression heading(QStringLiteral("<(title|h[1-6])>(.*?)</\\1>"),
                                   QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression japaneseText(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
  for (const QString& page : englishPages) {
    const QString text = ReadHelpPage(english.filePath(page));
    const QString name = QStringLiteral("en/") + page;
    if (!text.contains(QStringLiteral("<html lang=\"en\">"))) {
      faults << name + QStringLiteral(": not marked as English");
    }
    for (const auto& match : heading.globalMatch(text)) {
      if (match.captured(2).contains(japaneseText)) {
        faults << name + QStringLiteral(": Japanese heading ") + match.captured(2);
      }
    }
    for (const auto& match : link.globalMatch(text)) {
      if (!englishPages.contains(match.captured(1))) {
        faults << name + QStringLiteral(": link to a missing page ") + match.captured(1);
      }
    }
  }
  faults.sort();
  return faults;
}

}  // namespace testsupport

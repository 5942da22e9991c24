// The texts of a window that do not fit their controls: a label, a button, a group's title or a
// column heading whose text runs past its edge, a word-wrapped label whose lines run past its
// bottom. Each is named "object: text".
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace testsupport {

inline QStringList ClippedTexts(const QWidget& window) {
  QStringList clipped;
  const auto name = [](const QWidget* w, const QString& text) {
    return w->objectName() + QStringLiteral(": ") + text;
  };
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->text().isEmpty() || !label->pixmap().isNull()) {
      continue;
    }
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    // A label that does not wrap has as many lines as its text: each of them must fit, and
    // together they must fit its height.
    const auto lineFits = [&](const QString& line) {
      return metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))) <= room.width();
    };
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    const bool linesFit =
        std::all_of(lines.begin(), lines.end(), lineFits) &&
        (lines.size() == 1 ||
         metrics.height() + (lines.size() - 1) * metrics.lineSpacing() <= room.height());
    const bool fits =
        label->wordWrap() ? label->heightForWidth(label->width()) <= label->height() : linesFit;
    if (!fits) clipped << name(label, label->text());
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
    int needed = QFontMetrics(button->font())
                     .horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    if (qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)) {
      const QStyle* style = button->style();
      needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    } else {
      needed += 4;  // the button's frame
    }
    if (needed > button->width()) clipped << name(button, button->text());
  }
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
    if (!group->isVisibleTo(&window) || group->title().isEmpty()) continue;
    const QFontMetrics metrics(group->font());
    if (metrics.horizontalAdvance(group->title()) + 16 > group->width()) {
      clipped << name(group, group->title());
    }
  }
  for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
    if (!header->isVisibleTo(&window)) continue;
    const QFontMetrics metrics(header->font());
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section)) continue;
      const QString text = header->model()->headerData(section, header->orientation()).toString();
      if (metrics.horizontalAdvance(text) + 6 > header->sectionSize(section)) {
        clipped << name(header, text);
      }
    }
  }
  return clipped;
}

}  // namespace testsupport

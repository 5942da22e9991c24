/*
 * Keeps the printer list's rows and its single selected index, with kNone meaning no selection.
 * Every change to the rows, their order or the selection ends in Redraw, which calls OnRedraw when
 * the window attached one. Select reports each row whose selection changes through OnChange.
 * SortByCaption builds each caption's sort key once, sorts a list of indices, and then moves the
 * rows into that order.
 */
#include "updater/core/ListView.h"

#include <algorithm>
#include <numeric>

#include "platform/StringSort.h"

namespace updater {

std::vector<std::string> TListItem::SubItems() const {
  std::vector<std::string> texts = {Facts.Driver,  Facts.Port,      Facts.Location,
                                    Facts.Comment, Facts.IconField, Facts.TakesCommand ? "1" : "0"};
  // The known-driver flag is added only when the details were read, so an unreadable queue's row
  // has six sub-items instead of seven.
  if (Facts.Read) texts.push_back(Facts.KnownDriver ? "1" : "0");
  return texts;
}

TListItem& TListView::Add(const std::string& caption) {
  items_.push_back(TListItem{caption, {}, 0, false});
  return items_.back();
}

void TListView::Clear() {
  items_.clear();
  selected_ = kNone;
  Redraw();
}

const TListItem* TListView::Selected() const {
  return selected_ == kNone ? nullptr : &items_[static_cast<size_t>(selected_)];
}

void TListView::Select(int index) {
  // kNone is a valid index and clears the selection. An index that is out of range, or already
  // selected, does nothing: no event and no redraw.
  if (index < kNone || index >= Count() || index == selected_) return;
  const int previous = selected_;
  selected_ = index;
  if (OnChange && previous != kNone) OnChange(items_[static_cast<size_t>(previous)]);
  if (OnChange && index != kNone) OnChange(items_[static_cast<size_t>(index)]);
  Redraw();
}

void TListView::SortByCaption() {
  std::vector<platform::SortKey> keys;
  keys.reserve(items_.size());
  for (const TListItem& item : items_) keys.push_back(platform::MakeSortKey(item.Caption));
  std::vector<size_t> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting is stable, so rows with equal captions keep their earlier order.
  std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
    return platform::CompareSortKeys(keys[a], keys[b]) < 0;
  });
  std::vector<TListItem> sorted;
  sorted.reserve(items_.size());
  int selected = kNone;
  for (size_t position = 0; position < order.size(); ++position) {
    // The selection follows its row. For example, with order {2, 0, 1} and selected_ 0, the new
    // selected index is 1.
    if (static_cast<int>(order[position]) == selected_) selected = static_cast<int>(position);
    sorted.push_back(std::move(items_[order[position]]));
  }
  items_ = std::move(sorted);
  selected_ = selected;
  Redraw();
}

void TListView::Redraw() const {
  if (OnRedraw) OnRedraw();
}

}  // namespace updater

// The printer list's list view as the logic keeps it: rows with a caption, sub-item texts, an
// image index and the dimmed ("cut") state, one selected row, and the change event that reports
// every row whose selection changes. The Qt form shows this model and reports the person's
// selection back through Select().
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace updater {

// What the printer list knows of a row's queue. The row's sub-items are these facts as text, in
// the order of the list's columns: driver, port, location, comment, icon field, "1" or "0" for
// the command flag and, when the details were read, for the known driver.
struct TPrinterFacts {
  bool Read = false;  // false: the queue's details could not be read
  std::string Driver;
  std::string Port;  // one port, or several separated by commas
  std::string Location;
  std::string Comment;          // on one line
  std::string IconField = "0";  // the driver table's icon field; after a refresh the image index
  bool TakesCommand = false;    // the driver table's command flag is 1
  bool KnownDriver = false;     // the driver table has the driver
};

struct TListItem {
  std::string Caption;
  TPrinterFacts Facts;
  int ImageIndex = 0;
  bool Cut = false;  // the icon is drawn dimmed

  std::vector<std::string> SubItems() const;
};

class TListView {
 public:
  static constexpr int kNone = -1;

  const std::vector<TListItem>& Items() const { return items_; }
  TListItem& Item(int index) { return items_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem& Add(const std::string& caption);
  void Clear();

  // The selected row, or nullptr.
  const TListItem* Selected() const;
  int SelectedIndex() const { return selected_; }
  // Selects one row (kNone: none). The change event reports the row that lost the selection,
  // then the row that gained it.
  void Select(int index);

  // Sorts the rows by caption in the order of lstrcmpA; the selected row stays selected.
  void SortByCaption();

  bool Visible = true;
  // Called with the row whose state changed; empty while detached.
  std::function<void(const TListItem& item)> OnChange;
  // Called when rows, their order, the selection or the visibility changed (the window redraws).
  std::function<void()> OnRedraw;

 private:
  void Redraw() const;

  std::vector<TListItem> items_;
  int selected_ = kNone;
};

}  // namespace updater

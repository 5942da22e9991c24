/*
 * Gives the main window a view that shows nothing and counts icons instead of holding them, and
 * finds a printer row by queue name. The constructor creates the window over that view, and the
 * destructor releases its package.
 */
#include "cli/HeadlessKestrup.h"

#include <cstring>
#include <fstream>

#include "classlib/TApplication.h"
#include "cli/QueueNames.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace cli {
namespace {

// The program's own icon resources besides the generic printer (updater/Kestrup.qrc).
constexpr int kModelIconResource = 141;

bool HasImageSignature(const std::string& hostPath) {
  char head[8] = {};
  std::ifstream file(hostPath, std::ios::binary);
  file.read(head, sizeof head);
  // gcount is the number of bytes really read, 0 for a missing file, so a short file can match
  // only signatures no longer than itself.
  const auto got = static_cast<size_t>(file.gcount());
  const auto starts = [&](const char* signature, size_t size) {
    return got >= size && std::memcmp(head, signature, size) == 0;
  };
  return starts("\0\0\1\0", 4) || starts("\x89PNG\r\n\x1A\n", 8) || starts("BM", 2) ||
         starts("GIF8", 4) || starts("\xFF\xD8\xFF", 3);
}

}  // namespace

// count_++ hands out the index before counting, so the first icon gets 0; -1 reports the icon as
// not loaded.
int HeadlessMainView::AddResourceIcon(int id) { return id == kModelIconResource ? count_++ : -1; }

int HeadlessMainView::AddIconFile(const std::string& hostPath) {
  return HasImageSignature(hostPath) ? count_++ : -1;
}

// view_ is declared before window_, so it is already built when it is passed both as the window's
// view and as its image list.
HeadlessKestrup::HeadlessKestrup() : window_(view_, view_, {}) {
  Application().Title = UpdaterTitle();
  window_.FormCreate();
}

HeadlessKestrup::~HeadlessKestrup() { window_.ReleasePackage(); }

int HeadlessKestrup::FindRow(const std::string& queue) const {
  const std::vector<TListItem>& rows = window_.lstvwPrinters.Items();
  const auto found = FindPrinterByName(
      rows, queue, [](const TListItem& row) -> const std::string& { return row.Caption; });
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

const char* PortKindName(int kind) {
  switch (kind) {
    case PortParallel:
      return "parallel";
    case PortSeveral:
      return "several";
    default:
      return "other";
  }
}

}  // namespace cli

// The printer list's refresh with 1,000 queues in the embedded spooler: the logic alone (the
// enumeration, the facts of every queue, the driver table, the sort) and with the Qt form that
// shows it (offscreen).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "bench/KestrupQueues.h"
#include "classlib/TApplication.h"
#include "updater/core/MainWindow.h"
#include "updater/core/UpdaterStrings.h"
#include "updater/qt/MainWindowForm.h"

using namespace updater;

namespace {

// The queues are installed once into the shared root, by whichever benchmark first calls Root().
constexpr int kQueues = 1000;

// A window with nothing to draw.
class NullView : public TMainWindowView, public TImageList {
 public:
  uintptr_t WindowHandle() const override { return 0; }
  void TextsChanged() override {}
  int ColumnWidth(int) const override { return 0; }
  void SetColumnWidth(int, int) override {}
  TBounds Bounds() const override { return {}; }
  void SetLeft(int) override {}
  void SetTop(int) override {}
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void ShowNormal() override {}
  void Hide() override {}
  std::optional<std::string> ChooseFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void PostRunAutomatic() override {}
  void Terminate() override {}
  void Clear() override { count_ = 0; }
  int Count() const override { return count_; }
  // Each added icon takes the next index, so Count() is the number added since the last Clear().
  int AddSystemPrinterIcon(int) override { return count_++; }
  // Only resource 141 is taken as an icon; any other id gets -1 and adds nothing.
  int AddResourceIcon(int id) override { return id == 141 ? count_++ : -1; }
  int AddIconFile(const std::string&) override { return count_++; }

 private:
  int count_ = 0;
};

// One system root with the queues for the whole run.
class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qz-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    ::setenv("QZ_SYSTEM_ROOT", path_.c_str(), 1);
    // Kept so each benchmark can skip instead of timing a list without the queues.
    ok_ = InstallKestrupQueues(kQueues);
  }
  ~BenchRoot() { std::filesystem::remove_all(path_); }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

BenchRoot& Root() {
  // A function-local static builds the root once, on first use, and removes it at exit, so both
  // benchmarks share one set of queues.
  static BenchRoot root;
  return root;
}

void BM_RefreshLogic(benchmark::State& state) {
  if (!Root().ok()) state.SkipWithError("queues not installed");
  NullView view;
  // One NullView serves as both the view and the image list.
  TfrmMain window(view, view, {});
  for (auto _ : state) window.lstvwPrintersPaint();
  // The rows left by the last refresh show whether all the queues were listed.
  state.counters["rows"] = window.lstvwPrinters.Count();
}
BENCHMARK(BM_RefreshLogic)->Unit(benchmark::kMillisecond);

void BM_RefreshForm(benchmark::State& state) {
  if (!Root().ok()) state.SkipWithError("queues not installed");
  MainWindowForm form({});
  form.show();
  // Lets the first show and paint finish before timing starts.
  QApplication::processEvents();
  for (auto _ : state) {
    form.Logic().lstvwPrintersPaint();
    QApplication::processEvents();  // the list's repaint
  }
  state.counters["rows"] = form.Logic().lstvwPrinters.Count();
}
BENCHMARK(BM_RefreshForm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  Application().Title = UpdaterTitle();
  // Runs after QApplication has taken its own flags out of argc and argv, so the benchmark library
  // sees only the rest.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

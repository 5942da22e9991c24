// KESTRUP, the firmware updater.
#include <QApplication>
#include <string>
#include <vector>

#include "updater/qt/KestrupProgram.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Arguments stay the host's bytes, so that a package path opens whatever its encoding.
  return updater::RunKestrup(std::vector<std::string>(argv + 1, argv + argc));
}

// The download command of the main window.
#include "updater/Unit1.h"

void TfrmMain::ExecDownload() {}

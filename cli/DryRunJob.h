// A dry run's job: the very job a download sends (updater/core/DownloadJob.h), for the download
// a session has decided (wrap, memory choice, package), written to a file instead of a printer.
// The file replaces its target whole or not at all; nothing reaches a spooler and nothing waits
// for a printer.
#pragma once

#include <cstdint>
#include <string>

#include "updater/core/DownloadWorker.h"

namespace cli {

struct DryRunWrite {
  uint16_t status = updater::kStatusSuccess;  // as the download would report it
  int targetError = 0;                        // errno of the target's failure, 0 when none
};

DryRunWrite WriteDryRunJob(const updater::TDownloadHost& download, const std::string& targetHost);

}  // namespace cli

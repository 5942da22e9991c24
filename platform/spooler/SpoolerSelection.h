// Which spooler serves the programs: the embedded one or the CUPS one.
//
// The choice is system.ini [Spooler] Backend = embedded | cups | auto, and the environment
// variable QZ_SPOOLER_BACKEND, when set, overrides it; a missing or unknown value means auto.
// auto takes CUPS when a scheduler answers (CUPS_SERVER, the client configuration, the usual
// socket) and the embedded spooler otherwise; whether one answers is asked once per process and
// scheduler address (without the CUPS library, none answers). The choice is made again whenever
// the root, system.ini or the variable changes, for calls that name no open printer; a call on an
// open printer always goes to the spooler that opened it.
#pragma once

#include <string>

namespace platform {

enum class SpoolerBackend { kEmbedded, kCups, kAuto };

// The configured choice, before auto is resolved.
SpoolerBackend ConfiguredSpoolerBackend();
// The spooler that serves calls now: kEmbedded or kCups.
SpoolerBackend ActiveSpoolerBackend();

}  // namespace platform

// Which spooler serves the programs: the embedded one or the CUPS one.
//
// The choice is system.ini [Spooler] Backend = embedded | cups | auto, and the environment
// variable QZ_SPOOLER_BACKEND, when set, overrides it; a missing or unknown value means auto
// (the windows go on with auto; the command-line programs ask UnknownSpoolerBackend() first and
// end with an error naming the value).
// A scheduler named for the process (SetSchedulerOverride in CupsConnection.h) means cups.
// auto takes CUPS when a scheduler answers (CUPS_SERVER, the client configuration, the usual
// socket) and the embedded spooler otherwise; whether one answers is asked once per process and
// scheduler address (without the CUPS library, none answers). The choice is made again whenever
// the root, system.ini or the variable changes, for calls that name no open printer; a call on an
// open printer always goes to the spooler that opened it.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class SpoolerBackend { kEmbedded, kCups, kAuto };

// The configured choice, before auto is resolved.
SpoolerBackend ConfiguredSpoolerBackend();
// The spooler that serves calls now: kEmbedded or kCups.
SpoolerBackend ActiveSpoolerBackend();

// A configured value that names no backend, with where it was read: "QZ_SPOOLER_BACKEND=x" or
// "system.ini [Spooler] Backend=x". Nothing when the value is missing, empty or known.
std::optional<std::string> UnknownSpoolerBackend();

}  // namespace platform

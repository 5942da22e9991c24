// The CUPS client library, loaded when the CUPS spooler is first used rather than when a program
// starts.
//
// The library and what it draws in (TLS, Kerberos, D-Bus, service discovery) take most of a
// program's start-up time and about 6.5 MB of its memory, which a program that prints through the
// embedded spooler never needs. So the platform is not linked with it: CupsLibrary.cpp defines
// each CUPS function the platform calls, and the first call of any of them loads the library by
// its shared-object name and passes the call on. A program that the embedded spooler serves
// never loads it.
//
// The library is a dependency of every package that ships the platform. Where it is missing all
// the same, "auto" finds no scheduler (the embedded spooler serves), and a CUPS spooler chosen
// outright ends the process with a message at its first call, as a missing library ended the
// program at start when it was linked.
#pragma once

namespace platform {

// Loads the library if that has not been done; false when it cannot be loaded.
bool CupsLibraryAvailable();

}  // namespace platform

#!/usr/bin/env bash
# The main job: installs the printer with the setup library into a fresh system root, as an
# installation program would (the sample setup folder and KVINST.INI first, then the export
# Make32Printer), and shows the log and the installed queue. Run as root from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target zentil32 zentil32-run >/dev/null

export QZ_SYSTEM_ROOT
QZ_SYSTEM_ROOT="$(mktemp -d)/qz-system"
echo "System root: $QZ_SYSTEM_ROOT"
# The main job shows the embedded spooler's store, whatever CUPS the machine runs.
export QZ_SPOOLER_BACKEND=embedded
setuplib/sample/write-sample-setup.sh "$QZ_SYSTEM_ROOT"

build/setuplib/zentil32-run Make32Printer

show() {
  echo
  echo "--- $1"
  tr -d '\r' <"$2"
}
show "KVINST.LOG" "$QZ_SYSTEM_ROOT/WINDOWS/KVINST.LOG"
show "Installed queue (spool/printers.ini)" "$QZ_SYSTEM_ROOT/spool/printers.ini"
show "Default printer (WIN.INI)" "$QZ_SYSTEM_ROOT/WINDOWS/WIN.INI"

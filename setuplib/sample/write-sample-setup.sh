#!/usr/bin/env bash
# Writes a sample setup into a system root, as an installation program would leave it before it
# calls Make32Printer: a setup folder C:\SETUP with the language monitor library, the driver's
# files and its INF file, and the setup INI file KVINST.INI in the Windows directory.
#
#   write-sample-setup.sh ROOT
set -euo pipefail
root=${1:?usage: write-sample-setup.sh ROOT}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$root/SETUP" "$root/WINDOWS"
printf 'language monitor library\n' >"$root/SETUP/KVLMON.001"
cp "$root/SETUP/KVLMON.001" "$root/SETUP/KVLMON.DLL"
printf 'printer driver\n' >"$root/SETUP/QZDRV.DLL"
printf 'driver configuration library\n' >"$root/SETUP/QZUI.DLL"
printf 'driver data\n' >"$root/SETUP/QZDRV.DAT"
printf 'driver help\n' >"$root/SETUP/QZDRV.HLP"
cp "$here/QZDRV.INF" "$root/SETUP/QZDRV.INF"
cp "$here/KVINST.INI" "$root/WINDOWS/KVINST.INI"

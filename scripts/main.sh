#!/usr/bin/env bash
# The main job: a whole firmware download on a fresh machine. Installs the printer with the setup
# library into a fresh system root, as an installation program would (the sample setup folder and
# KVINST.INI first, then the export Make32Printer); downloads the sample firmware package with
# qzutil to the installed queue on the embedded spooler; shows the logs, the result and the first
# bytes that reached the printer's port, and compares the SHA-256 of the firmware data that
# reached the port with that of the package's data. Run as root from anywhere; exits 1 unless the
# download succeeded and the data match.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" \
  --target qzutil zentil32 zentil32-run kestrup_sample_package >/dev/null

started=$(date +%s%N)
queue="ORVELLA Color Lumetra QZ"
package=$PWD/build/updater/sample/V100.QZ_
data=$PWD/build/updater/sample/V100.DAT

export QZ_SYSTEM_ROOT
QZ_SYSTEM_ROOT="$(mktemp -d)/qz-system"
# The main job shows the embedded spooler's store, whatever CUPS the machine runs.
export QZ_SPOOLER_BACKEND=embedded
port="$QZ_SYSTEM_ROOT/ports/LPT1.out"
echo "System root: $QZ_SYSTEM_ROOT"

heading() {
  echo
  echo "=== $1"
}
show() {
  echo
  echo "--- $1"
  tr -d '\r' <"$2"
}

heading "Installing the printer with ZENTIL32"
setuplib/sample/write-sample-setup.sh "$QZ_SYSTEM_ROOT"
build/setuplib/zentil32-run Make32Printer
show "KVINST.LOG" "$QZ_SYSTEM_ROOT/WINDOWS/KVINST.LOG"
echo
echo "--- Installed queue (spool/printers.ini)"
grep -E '^(Name|Port|Driver|DataType)=' "$QZ_SYSTEM_ROOT/spool/printers.ini" | tr -d '\r'

heading "Downloading $package to \"$queue\" with qzutil"
status=0
build/cli/qzutil download "$package" --printer "$queue" || status=$?
echo "Result: exit status $status ($( ((status == 0)) && echo success || echo failure))"
if [[ -f $QZ_SYSTEM_ROOT/PROGRAMS/KESTRUP/DownLoad.log ]]; then
  show "DownLoad.log" "$QZ_SYSTEM_ROOT/PROGRAMS/KESTRUP/DownLoad.log"
fi

heading "What reached the port ($port)"
if [[ ! -s $port ]]; then
  echo "MISMATCH: nothing reached the port"
  exit 1
fi
port_size=$(stat -c %s "$port")
# The job: the download command's head, whose last part states the data's length ("Uf" and eight
# digits and "*"), then the data, then the closing command.
length_command=$(grep -abo -m1 'Uf[0-9]\{8\}\*' "$port" | head -n 1 || true)
if [[ -z $length_command ]]; then
  echo "MISMATCH: the port holds $port_size bytes without the download command's length"
  exit 1
fi
data_start=$((${length_command%%:*} + 11))
digits=${length_command#*:Uf}
data_size=$((10#${digits%\*}))
echo "$port_size bytes: head $data_start, data $data_size, closing $((port_size - data_start - data_size))"
echo
echo "--- The first bytes"
od -A x -t x1z -N 160 "$port"
echo
echo "--- After the data"
od -A x -t x1z -j $((data_start + data_size)) "$port"

echo
reached=$(head -c $((data_start + data_size)) "$port" | tail -c "$data_size" | sha256sum | cut -d' ' -f1)
expected=$(sha256sum "$data" | cut -d' ' -f1)
echo "SHA-256 of the data at the port:   $reached"
echo "SHA-256 of the package's data:     $expected ($(basename "$data"), $(stat -c %s "$data") bytes)"
if [[ $reached == "$expected" ]]; then
  echo "match: the data that reached the port are the package's data"
else
  echo "MISMATCH: the data that reached the port differ from the package's data"
fi
elapsed=$((($(date +%s%N) - started) / 1000000))
echo "Main job after the build: $((elapsed / 1000)).$(printf '%03d' $((elapsed % 1000))) s"
[[ $reached == "$expected" ]] && ((status == 0))

#!/usr/bin/env bash
# Makes the sample firmware package that the project ships for trying a download: a descriptor
# for the model's driver, the end mark 0x1A, then the firmware data (numbered text lines that
# stand in for a real image). Writes into OUT-DIR:
#   V100.QZF   the package as it is
#   V100.QZ_   the same package compressed with the compress tool, as packages are shipped
#   V100.DAT   the firmware data alone, for comparing with what reached the printer
#
#   make-sample-package.sh OUT-DIR
set -euo pipefail
out=${1:?usage: make-sample-package.sh OUT-DIR}
mkdir -p "$out"
seq -f 'ORVELLA Color Lumetra QZ sample firmware, block %06g' 1 8192 >"$out/V100.DAT"
{
  printf '[KV_DownLoad]\r\n'
  printf 'FileFormat=QZF\r\n'
  printf 'DownLoadDesc=Sample firmware\r\n'
  printf 'DownLoadVersion=1.00\r\n'
  printf 'DownLoadPrinter=ORVELLA Color Lumetra QZ\r\n'
  printf '\032'
  cat "$out/V100.DAT"
} >"$out/V100.QZF"
rm -f "$out/V100.QZF_"
mscompress "$out/V100.QZF" >/dev/null
mv "$out/V100.QZF_" "$out/V100.QZ_"

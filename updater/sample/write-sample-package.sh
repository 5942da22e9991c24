#!/usr/bin/env bash
# Writes a small sample firmware package for trying the updater: a descriptor for the model's
# driver followed, behind the end mark (0x1A), by a few bytes that stand for the firmware data.
#
#   write-sample-package.sh FILE
set -euo pipefail
file=${1:?usage: write-sample-package.sh FILE}
mkdir -p "$(dirname "$file")"
{
  printf '[KV_DownLoad]\r\n'
  printf 'FileFormat=QZF\r\n'
  printf 'DownLoadDesc=Sample controller firmware\r\n'
  printf 'DownLoadVersion=1.00\r\n'
  printf 'EnableCommand=1\r\n'
  printf 'DownLoadPrinter=ORVELLA Color Lumetra QZ\r\n'
  printf '\x1a'
  printf 'sample firmware data\n'
} >"$file"

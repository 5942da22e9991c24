#!/usr/bin/env bash
# Takes the programs of a build through their windows as a person does, on a private X server,
# and writes a picture of each window, page and box they meet to OUT (NN-name.png).
#
#   scripts/window-tour.sh [--build DIR] [--language ja|en] OUT
#
# The tour: KESTRUP with the sample package (main window, its three menus, the help, the version
# page, the confirmation, the settings-memory notice, the outcome, the restart instructions), with
# a file that is no firmware package (its warning, the open dialog), TALVREG from the first page
# to the adjustment's confirmation (the box before the check sheets, a value out of range), and
# ZENTIL32's model dialog. Nothing is sent to a real printer: the programs use a fresh system
# root on the embedded spooler, with the printer installed by the setup library.
#
# The windows are placed by the programs themselves (there is no window manager), so two builds
# give pictures that scripts/compare-pictures.py can compare pixel by pixel; the package is read
# from one fixed folder so that its path looks the same in every run. The offset pages animate
# the sample sheet above their fields, so their pictures may differ there from one run to the next.
#
# Needs Xvfb, xdotool, xwd and ImageMagick's convert:
#   apt-get install xvfb xdotool x11-apps imagemagick
set -euo pipefail
cd "$(dirname "$0")/.."

build=$PWD/build
language=ja
while [[ $# -gt 1 ]]; do
  case $1 in
    --build) build=$(realpath "$2"); shift 2 ;;
    --language) language=$2; shift 2 ;;
    *) break ;;
  esac
done
if [[ $# -ne 1 || ! $language =~ ^(ja|en)$ ]]; then
  echo "usage: scripts/window-tour.sh [--build DIR] [--language ja|en] OUT" >&2
  exit 2
fi
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || {
    echo "window-tour: $tool is missing (apt-get install xvfb xdotool x11-apps imagemagick)" >&2
    exit 2
  }
done
out=$(realpath -m "$1")
mkdir -p "$out"
for program in updater/kestrup wizard/talvreg setuplib/zentil32-run updater/sample/V100.QZ_; do
  [[ -e $build/$program ]] || { echo "window-tour: $build/$program is not built" >&2; exit 2; }
done

places=/tmp/qz-window-tour
rm -rf "$places"
mkdir -p "$places"
exec 3>"$places/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; pkill -f "$places" 2>/dev/null || true; rm -rf "$places"' EXIT
for _ in $(seq 50); do [[ -s $places/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$places/display")"

locale=$([[ $language == ja ]] && echo ja_JP.UTF-8 || echo en_US.UTF-8)
export LANG=$locale LC_ALL=$locale QZ_SPOOLER_BACKEND=embedded
export QZ_SYSTEM_ROOT=$places/qz-system
setuplib/sample/write-sample-setup.sh "$QZ_SYSTEM_ROOT" >/dev/null
"$build/setuplib/zentil32-run" Make32Printer >/dev/null
cp "$build/updater/sample/V100.QZ_" "$places/V100.QZ_"
echo hello >"$places/hello.txt"

shots=0
# shot NAME: every window on the screen at its place, over grey, as OUT/NN-NAME.png. Each window is
# read on its own, since a menu's translucent window reads black from the screen's root.
shot() {
  local args=(-size 1024x768 xc:gray60) i=0 window geometry place size
  for window in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$window")
    place=$(sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/+\1+\2/p' <<<"$geometry")
    size=$(sed -n 's/.*Geometry: \([0-9x]*\).*/\1/p' <<<"$geometry")
    [[ $size == 1024x768 ]] && continue
    xwd -id "$window" -silent 2>/dev/null | convert xwd:- "$places/window$i.png" 2>/dev/null || continue
    args+=("$places/window$i.png" -geometry "$place" -composite)
    i=$((i + 1))
  done
  shots=$((shots + 1))
  convert "${args[@]}" "$out/$(printf %02d $shots)-$1.png"
}
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
key() { xdotool key "$1"; sleep "${2:-1}"; }
# The help window, which stays open once shown: moved off the screen after its picture, and back
# for the next topic's.
help_window() {
  local window
  for window in $(xdotool search --name "" 2>/dev/null); do
    [[ $window == "$main_window" ]] && continue
    [[ $(xdotool getwindowname "$window") == "$(xdotool getwindowname "$main_window")" ]] || continue
    [[ $(xdotool getwindowgeometry "$window") == *"Geometry: 520x440"* ]] && echo "$window"
  done | head -n 1
}
show_help() { xdotool windowmove "$(help_window)" 0 0; sleep 0.5; }
hide_help() { xdotool windowmove "$(help_window)" 2000 0; sleep 0.5; }

# KESTRUP's main window sits at (158, 58); its Start button at (578, 158).
cd "$places"  # the open dialog starts in the current folder
"$build/updater/kestrup" "$places/V100.QZ_" >/dev/null 2>&1 &
sleep 2.5
main_window=$(xdotool search --onlyvisible --name "" | while read -r w; do
  [[ $(xdotool getwindowgeometry "$w") == *"Geometry: 474x410"* ]] && echo "$w"; done | head -n 1)
shot kestrup-main
click 178 66 0.8; shot kestrup-menu-file; key Escape 0.3
click 216 66 0.8; shot kestrup-menu-view; key Escape 0.3
click 257 66 0.8; shot kestrup-menu-help; key Escape 0.3
click 400 245 0.3; key F1 1.2; shot kestrup-help; hide_help
click 258 92 1.2; show_help; shot kestrup-version; hide_help
click 578 158; shot kestrup-confirmation
click 396 376 0.5; key Return 1.2; shot kestrup-memory-notice
key Return 3; shot kestrup-outcome
key Return 1.2; shot kestrup-restart
key Return 0.5
pkill -f "kestrup $places" || true
sleep 0.5

"$build/updater/kestrup" "$places/hello.txt" >/dev/null 2>&1 &
sleep 2.5
shot kestrup-not-a-package
key Return
touch -d "2026-01-01 09:00" "$places"/* "$places"  # the dialog shows when each was changed
click 578 128 1.5; shot kestrup-open-dialog
key Escape 0.5
pkill -f "kestrup $places" || true
sleep 0.5

# TALVREG's pages sit at (315, 215) or, the wider offset pages, at (287, 215); Next at (557, 487).
"$build/wizard/talvreg" >/dev/null 2>&1 &
sleep 2.5
shot talvreg-page1
click 557 487 1.2; shot talvreg-page2
click 557 487 1.2; shot talvreg-sheets-box
key Return 1.5; shot talvreg-page3
click 557 487 1.5; shot talvreg-page4
xdotool type --delay 50 9
click 557 487 1.2; shot talvreg-out-of-range
key Return 0.5; key ctrl+a 0.2; xdotool type --delay 50 2
click 557 487 1.5; shot talvreg-page5
click 557 487 1.5; shot talvreg-page6
click 557 487 1.2; shot talvreg-adjust-box
key Escape 0.5
pkill -f "$build/wizard/talvreg" || true
sleep 0.5

"$build/setuplib/zentil32-run" Make32PrinterUI 'C:\WINDOWS\INF\QZDRV.INF' >/dev/null 2>&1 &
sleep 2.5
shot zentil32-model-dialog
key Escape 0.5

echo "window-tour: $shots pictures in $out"

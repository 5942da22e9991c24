#!/usr/bin/env bash
# Checks the Debian packages of a build: builds them with cpack, unpacks each with dpkg-deb -x,
# compares each package's files with its list in packaging/contents/ and the whole with the tree
# that `cmake --install` lays, runs lintian over them, checks the menu entries, and runs the
# unpacked programs (qzutil, zentil32-run) in a fresh system root. Run from anywhere after a build of everything.
#
#   check-packages.sh [BUILD-DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "check-packages: $*" >&2
  failed=1
}

# The files below a folder, one relative path a line, sorted.
files_below() {
  (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
}

mkdir -p "$work/debs"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/debs" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
fi

# Every package has its list and every list its package.
declare -A deb_of
for deb in "$work"/debs/*.deb; do
  deb_of[$(dpkg-deb -f "$deb" Package)]=$deb
done
for list in packaging/contents/*.txt; do
  name=$(basename "$list" .txt)
  [[ -n ${deb_of[$name]:-} ]] || fail "no package $name was built (listed in $list)"
done
for name in "${!deb_of[@]}"; do
  [[ -f packaging/contents/$name.txt ]] || fail "package $name has no list packaging/contents/$name.txt"
done

# Each package's files against its list; all of them unpacked into one tree as well.
mapfile -t names < <(printf '%s\n' "${!deb_of[@]}" | LC_ALL=C sort)
all="$work/all"
mkdir -p "$all" "$work/unpacked"
for name in "${names[@]}"; do
  deb=${deb_of[$name]}
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  dpkg-deb -x "$deb" "$work/unpacked/$name"
  dpkg-deb -x "$deb" "$all"
  [[ -f packaging/contents/$name.txt ]] || continue
  diff -u --label "expected $name" --label "package $name" \
    "packaging/contents/$name.txt" <(files_below "$work/unpacked/$name") || fail "$name: file list differs"
done

# Debian's own checks: no error or warning that the packages do not override with a reason
# (packaging/*.lintian-overrides). The packages are not uploaded to Debian's archive, so their
# first changelog entry closes no request-for-packaging bug. As root lintian warns that it runs
# as root; that line is no finding.
if ! lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "${deb_of[@]}" \
    >"$work/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$work/lintian.log" >&2
  fail "lintian found errors or warnings"
fi

# cmake --install lays the same tree the packages hold.
cmake --install "$build" --prefix "$work/installed/usr" >/dev/null
diff -u --label packages --label "cmake --install" \
  <(files_below "$all") <(files_below "$work/installed") || fail "cmake --install lays another tree"

# Each MIME type a menu entry opens is declared by its package, and the firmware packages'
# names (any case) resolve to it in the database that the declarations make.
check_mime_types() {
  local entry=$1 tree=$2 type database
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    database="$work/mime-$(basename "$entry" .desktop)"
    mkdir -p "$database/packages"
    cp "$tree"/usr/share/mime/packages/*.xml "$database/packages/" 2>/dev/null ||
      fail "$(basename "$entry"): no MIME declarations in its package"
    update-mime-database "$database" >/dev/null 2>&1 || fail "$(basename "$entry"): update-mime-database failed"
    for name in V100.QZ_ v100.qzf; do
      python3 - "$database/globs2" "$type" "$name" <<'PY' || fail "$(basename "$entry"): $name is not $type"
import fnmatch, sys
globs, wanted, name = sys.argv[1:]
types = [line.split(":")[1] for line in open(globs) if not line.startswith("#")
         and fnmatch.fnmatch(name.lower(), line.rstrip("\n").split(":", 2)[2].lower())]
sys.exit(0 if wanted in types else 1)
PY
    done
  done
}

# Each menu entry is valid and its program and icon come in the same package.
for entry in "$work"/unpacked/*/usr/share/applications/*.desktop; do
  [[ -e $entry ]] || continue
  tree=${entry%/usr/share/applications/*}
  desktop-file-validate "$entry" || fail "$entry: invalid desktop entry"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [[ -x $tree/usr/bin/$program ]] || fail "$(basename "$entry"): program $program is not in its package"
  [[ -f $tree/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "$(basename "$entry"): icon $icon is not in its package"
  check_mime_types "$entry" "$tree"
  # The menu speaks the user's language: each name and comment in English has its Japanese form.
  for key in Name GenericName Comment; do
    if grep -q "^$key=" "$entry" && ! grep -q "^$key\[ja\]=" "$entry"; then
      fail "$(basename "$entry"): $key has no Japanese form ($key[ja])"
    fi
  done
done

# The unpacked programs run from their tree in a fresh system root on the embedded spooler:
# qzutil tells its version and lists no printer; zentil32-run finds the library in the tree's
# library folder and installs the printer; qzutil then lists it.
export QZ_SYSTEM_ROOT="$work/qz-system" QZ_SPOOLER_BACKEND=embedded
qzutil="$all/usr/bin/qzutil"
queue="ORVELLA Color Lumetra QZ"
if [[ -n ${deb_of[qzutil]:-} ]]; then
  version=$(dpkg-deb -f "${deb_of[qzutil]}" Version)
  [[ $("$qzutil" --version) == "qzutil ${version%-*}" ]] ||
    fail "unpacked qzutil --version does not tell the package's version ${version%-*}"
  listed=$("$qzutil" printers) || fail "unpacked qzutil printers failed in a fresh system root"
  [[ -z $listed ]] || fail "unpacked qzutil printers lists printers in a fresh system root"
fi
"$source/setuplib/sample/write-sample-setup.sh" "$QZ_SYSTEM_ROOT"
"$all/usr/bin/zentil32-run" Get32OSVer || fail "unpacked zentil32-run Get32OSVer failed"
"$all/usr/bin/zentil32-run" Make32Printer || fail "unpacked zentil32-run Make32Printer failed"
grep -q '^AllFunction=Success' "$QZ_SYSTEM_ROOT/WINDOWS/KVINST.LOG" ||
  fail "the unpacked library did not install the printer"
if [[ -n ${deb_of[qzutil]:-} ]]; then
  listed=$("$qzutil" printers) || fail "unpacked qzutil printers failed after the installation"
  grep -qxF "$queue  (default)" <<<"$listed" ||
    fail "unpacked qzutil printers does not list the installed printer"
fi

if ((failed)); then
  echo "check-packages: FAILED" >&2
  exit 1
fi
echo "check-packages: packages ${names[*]} hold their lists and run unpacked"

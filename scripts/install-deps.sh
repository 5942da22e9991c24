#!/usr/bin/env bash
# Installs every Debian package that building and testing the suite needs. Run as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libmspack-dev mscompress
  clang libclang-rt-14-dev
  qt6-base-dev libqt6svg6 qt6-translations-l10n libgl-dev fonts-ipafont-gothic
  cups libcups2-dev
  libssl-dev nlohmann-json3-dev
  dpkg-dev file desktop-file-utils lintian man-db
  bash-completion shared-mime-info
  locales python3
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The tests run under Japanese and English locales.
for locale in ja_JP.UTF-8 en_US.UTF-8; do
  if ! locale -a | grep -qix "${locale/UTF-8/utf8}"; then
    sed -i "s/^# *\(${locale} UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${locale} UTF-8" /etc/locale.gen || echo "${locale} UTF-8" >>/etc/locale.gen
    need_locales=1
  fi
done
if [[ -n "${need_locales:-}" ]]; then locale-gen; fi

#!/usr/bin/env bash
# Installs the Debian packages PlanWerk needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libical-dev zlib1g-dev
  qt6-translations-l10n fonts-dejavu-core xvfb xauth
  dpkg-dev lintian desktop-file-utils appstream
  clang-format-14 git
)
if [ "${PLANWERK_EXTRA_PACKAGES:-}" != "" ]; then
  read -r -a extra <<<"$PLANWERK_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"

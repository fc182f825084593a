#!/usr/bin/env bash
# Installs the Debian packages that Zelkat needs (only those missing) and builds it.
# Usage: scripts/setup.sh [BUILD_DIR | --packages-only]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth x11-utils fonts-ipafont-gothic imagemagick
  # the README's pictures (scripts/screenshot.sh): a dark style, keys typed in
  adwaita-qt6 xdotool
  desktop-file-utils tree util-linux librsvg2-bin
  # system calls made to fail in the tests of the batch mode's endings, and
  # the order in which a run's page reaches the disk, recorded (tests/batch)
  strace
  # the modern page checked as HTML5 and shown in a browser
  python3-html5lib chromium
  # the Windows build (scripts/test-windows.sh): mingw-w64, wine, the icon
  # and resources, wine's own fonts (Marlett draws the caption buttons)
  g++-mingw-w64-x86-64-posix wine64 icoutils fonts-wine
  # the shells whose completions the tests drive
  bash-completion zsh fish
  # the packages (scripts/package.sh, scripts/test-packages.sh); the winget
  # manifest checked against its schemas
  dpkg-dev lintian appstream unzip python3-yaml python3-jsonschema
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir="${1:-build}"
[ "$build_dir" = "--packages-only" ] && exit 0  # the benchmark builds its own copy
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

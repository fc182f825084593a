#!/usr/bin/env bash
# Makes the packages of this source, from what the install rules install:
#   - the Debian package build-package/zelkat_<version>_amd64.deb (a Release
#     build with Debian's build and hardening flags, cpack -G DEB; the
#     dependencies come from dpkg-shlibdeps),
#   - the Windows download build-windows/zelkat-<version>-windows-x64.zip
#     (the mingw-w64 Release build, cpack -G ZIP) and its winget manifest in
#     build-windows/winget/manifests/.
# Both builds and both packages take their times from SOURCE_DATE_EPOCH:
# the last commit's time unless it is set (outside git the packages' files
# carry the release date), so the same source gives the same packages.
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only >/dev/null

jobs="$(nproc)"
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit_time="$(git log -1 --format=%ct 2>/dev/null)"; then
  export SOURCE_DATE_EPOCH="$commit_time"
fi

# --- the Debian package ---------------------------------------------------------
# The prefix is the package's, so that the manual page names the window
# module where the package puts it.
# CMake reads neither CPPFLAGS nor a changed CXXFLAGS of an existing build
# folder, so the flags are handed over as settings.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DZELKAT_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "-DCMAKE_MODULE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build build-package --parallel "$jobs"
(cd build-package && cpack -G DEB)

# --- the Windows zip and its winget manifest -----------------------------------
# The same build folder and settings as scripts/test-windows.sh, so that a
# test run builds the Windows program once.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows --parallel "$jobs"
(cd build-windows && cpack -G ZIP)

echo
echo "packages:"
ls -1 build-package/zelkat_*_amd64.deb build-windows/zelkat-*-windows-x64.zip
find build-windows/winget -name '*.yaml' | sort

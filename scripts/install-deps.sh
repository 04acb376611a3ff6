#!/usr/bin/env bash
# Installs the Debian 12 packages Quillory needs. Idempotent: only missing packages are fetched.
#   scripts/install-deps.sh build   - compiler, Qt, libraries, fonts (enough to build, run and package)
#   scripts/install-deps.sh test    - the build set plus what the test suite and benchmarks use
set -euo pipefail

build_pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
    libzip-dev zlib1g-dev fonts-liberation2 fonts-dejavu-core fonts-droid-fallback libgl-dev dpkg-dev file
    libsource-highlight-dev libsource-highlight4v5 libsource-highlight-common qt6-pdf-dev libharfbuzz-dev
    libgit2-dev)
# Syntax highlighting: the -dev package to build; at run time the library and, from the -common
# package, the language definitions in /usr/share/source-highlight. Print Preview shows the listing
# with Qt PDF (qt6-pdf-dev; libqt6pdfwidgets6 at run time). PDF files embed their fonts subset with
# HarfBuzz (libharfbuzz-dev; libharfbuzz-subset0 at run time). The walk reads a Git work tree's
# index and ignore rules with libgit2 (libgit2-dev; libgit2-1.5 at run time). The tests read the HTML
# listings back in headless Chromium.
test_pkgs=(googletest libgtest-dev libgmock-dev xvfb xauth x11-apps x11-utils imagemagick
    libreoffice-writer-nogui libreoffice-calc-nogui python3 python3-openpyxl python3-docx hyperfine time
    desktop-file-utils appstream groff-base poppler-utils qpdf git cmark clang-tidy chromium)

want=("${build_pkgs[@]}")
if [ "${1:-build}" = "test" ]; then
    want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

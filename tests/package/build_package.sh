#!/usr/bin/env bash
# Builds the Debian package from a finished build and unpacks it as dpkg lays it out.
# Usage: build_package.sh CPACK BUILD_DIR OUT_DIR
set -euo pipefail
cpack=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
shopt -s nullglob
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "expected one package in $out, found: ${debs[*]:-none}"
    exit 1
fi
ln -s "$(basename "${debs[0]}")" "$out/package.deb"
dpkg-deb -x "${debs[0]}" "$out/root"
dpkg-deb -e "${debs[0]}" "$out/control"
echo "built $(basename "${debs[0]}")"
dpkg-deb -I "${debs[0]}"

#!/usr/bin/env bash
# Builds the Debian package of both programs (a Release build installed under
# /usr), then unpacks it with dpkg -x into a temporary tree and checks that tree.
# The package lands in build-pkg/; install it with
#   sudo apt install ./build-pkg/plumanager_2.81_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-pkg
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DPLUM_BUILD_TESTS=OFF >/dev/null
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/plumanager_*.deb | head -n 1)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg -x "$deb" "$tree"
scripts/check-install-tree.sh "$tree" /usr

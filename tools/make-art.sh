#!/usr/bin/env bash
# Regenerates the images under resources/ and icons/ from tools/artgen/ArtGenerator.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
fcb_install_deps
build=${FCB_ART_BUILD:-build/art}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFCB_BUILD_TESTS=OFF \
    -DFCB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fcb-artgen -j 3
"$build/tools/artgen/fcb-artgen" "$PWD"

#!/usr/bin/env bash
# Saves the window of each controller kind with each of its screens open, under Xvfb with
# fresh settings: tools/screens.sh [outdir]. Two runs on the same machine give the same
# bytes, so a change that should not alter the looks is checked with
#   tools/screens.sh build/shots-before   (before the change)
#   tools/screens.sh build/shots-after    (after it)
#   (cd build/shots-before && sha256sum *.png) | (cd build/shots-after && sha256sum -c)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/shots}
. tools/deps.sh
fcb_install_deps
build=${FCB_APP_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFCB_BUILD_TESTS=OFF \
    -DFCB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fcb-screens -j "${FCB_JOBS:-3}"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp tests/fuzz/corpus/setupfile/fixed_presets "$home/fixed_presets.dhp"
mkdir -p "$out"
out=$(cd "$out" && pwd)
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x900x24" \
    "$build/tools/screens/fcb-screens" "$out" "$home/fixed_presets.dhp" \
    tests/data/fcb1010-factory/v-amp.syx

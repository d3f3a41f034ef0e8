#!/usr/bin/env bash
# Builds a release tree and runs every benchmark (or those named as arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
fcb_install_deps
build=${FCB_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFCB_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for b in "$build"/bench/bench_*; do [ -x "$b" ] && names+=("$(basename "$b")"); done
fi
for n in "${names[@]}"; do
    echo "== $n"
    QT_QPA_PLATFORM=offscreen "$build/bench/$n"
done

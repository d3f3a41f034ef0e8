#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs them, then builds the fuzz targets with clang and runs each on its corpus for a
# bounded number of runs. Installs what it needs on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
fcb_install_deps

jobs=$(nproc)
build=${FCB_TEST_BUILD:-build/test}
fuzzbuild=${FCB_FUZZ_BUILD:-build/fuzz}
# ccache keeps its cache in its default place, so later runs on the same machine are quick;
# the sloppiness lets it cache compiles that use precompiled headers.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
    -DFCB_SANITIZE=ON -DFCB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

fuzz_status=0
if [ "${FCB_SKIP_FUZZ:-0}" != 1 ]; then
    CXX=clang++ CC=clang cmake -S . -B "$fuzzbuild" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS="-O1 -g" -DFCB_FUZZ=ON >/dev/null
    cmake --build "$fuzzbuild" -j "$jobs"
    (cd "$fuzzbuild" && ctest --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore) || fuzz_status=$?
fi

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 || { echo "tests failed"; exit 1; }
exit $fuzz_status

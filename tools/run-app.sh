#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds a release tree and starts the program.
# Arguments go to the program (for example a setup file to open).
# Without a display it says how to run under a virtual X server; FCB_XVFB=1 does so
# directly (the window then shows on no screen, which is only useful for screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
fcb_install_deps
build=${FCB_APP_BUILD:-build/release}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFCB_BUILD_TESTS=OFF \
    -DFCB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fcb-pedal-bench -j "${FCB_JOBS:-3}"
program="$build/app/fcb-pedal-bench"
if [ "${FCB_XVFB:-0}" = 1 ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Start the program under a virtual X server with:"
    echo "    FCB_XVFB=1 tools/run-app.sh"
    echo "or take a picture of its window with tools/screenshot.sh."
    exit 1
fi
exec "$program" "$@"

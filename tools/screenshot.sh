#!/usr/bin/env bash
# Starts the program under Xvfb with fresh settings, waits, and saves a picture of the
# screen: tools/screenshot.sh [out.png] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshot.png}
wait=${2:-4}
. tools/deps.sh
FCB_PACKAGES+=(x11-apps python3)
fcb_install_deps
build=${FCB_APP_BUILD:-build/release}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFCB_BUILD_TESTS=OFF \
    -DFCB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fcb-pedal-bench -j "${FCB_JOBS:-3}"
home=$(mktemp -d)
# Xvfb has no window manager to maximise the window, so the saved geometry places it.
mkdir -p "$home/.config/BREVANE/FCB"
cat > "$home/.config/BREVANE/FCB/Zel Pedal Bench.conf" <<CONF
[General]
fullScreen=false
pos=@Point(0 0)
size=@Size(1600 900)
CONF
dump=$(mktemp)
HOME=$home XDG_CONFIG_HOME=$home/.config xvfb-run -a -s "-screen 0 1600x900x24" \
    sh -c "'$PWD/$build/app/fcb-pedal-bench' & app=\$!; sleep $wait; xwd -root -silent > '$dump'; kill \$app"
python3 tools/xwd2png.py "$dump" "$out"
rm -rf "$home" "$dump"
echo "saved $out"

# Debian 12 packages the build, the tests and the program need; installed when missing.
FCB_PACKAGES=(build-essential cmake ninja-build pkg-config ccache binutils
    qt6-base-dev qt6-svg-dev librtmidi-dev
    clang libclang-rt-14-dev
    jackd2 xvfb xauth xdotool poppler-utils
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2)

fcb_install_deps() {
    local missing=()
    for p in "${FCB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

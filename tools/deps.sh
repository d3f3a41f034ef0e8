# Debian 12 packages the build, the tests and the program need; installed when missing.
FCB_PACKAGES=(build-essential cmake ninja-build pkg-config ccache binutils
    qt6-base-dev qt6-svg-dev librtmidi-dev
    clang libclang-rt-14-dev
    jackd2 xvfb xauth xdotool poppler-utils
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2)

fcb_install_deps() {
    local missing=()
    for p in "${FCB_PACKAGES[@]}"; do
        local status
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$p")
    done
    # Everything present: no apt, no root, no network.
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) and run again." >&2
            return 1
        fi
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

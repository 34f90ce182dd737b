# Shared by scripts/run and scripts/test; sourced, not run.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# What building needs, and what the tests need on top: a display server, a window manager and
# the X tools that handle the program's window as a desktop would; the validators of the
# desktop files; and what CPack needs to make the .deb and find its dependencies.
build_packages=(cmake ninja-build g++ qt6-base-dev libbenchmark-dev)
test_packages=(xvfb openbox x11-utils xdotool wmctrl fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file)

say() { printf 'korvella: %s\n' "$*" >&2; }

# Installs whichever of the named Debian packages are missing: as root with apt-get, else
# through sudo, else says what to install and stops.
install_missing() {
    local missing=() package
    if ! command -v dpkg-query >/dev/null 2>&1; then
        say "this is not a Debian-like system; install the equivalents of: $*"
        return 0
    fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    local apt=(apt-get)
    if ((EUID != 0)); then
        if command -v sudo >/dev/null 2>&1; then
            apt=(sudo apt-get)
        else
            say "missing packages: ${missing[*]}"
            say "run as root, or install sudo, or install them yourself: apt-get install ${missing[*]}"
            exit 1
        fi
    fi
    say "installing ${missing[*]}"
    "${apt[@]}" update -qq &&
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null ||
        { say "could not install: ${missing[*]}"; exit 1; }
}

# Configures and builds one preset from CMakePresets.json.
build() {
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1" ||
        { say "the $1 build failed"; exit 1; }
}

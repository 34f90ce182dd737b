# Shared by scripts/run and scripts/test; sourced, not run.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# What building needs, and what the tests need on top: a display server, a window manager and
# the X tools that handle the program's window as a desktop would (and xauth, which xvfb-run
# needs and xvfb only recommends); the validators of the desktop files; what CPack needs to
# make the .deb and find its dependencies, and lintian to check it; and clang with its runtime
# for the fuzz targets.
build_packages=(cmake ninja-build g++ qt6-base-dev libbenchmark-dev libxcb1-dev)
# rsvg-convert draws the icon's sizes from its SVG; Qt's Wayland plugin lets ./scripts/run start
# the window on a Wayland session without XWayland.
build_packages+=(librsvg2-bin qt6-wayland)
# The paste benchmark presses keys through XTEST, as a user's keyboard would.
build_packages+=(libxcb-xtest0-dev)
test_packages=(xvfb xauth openbox x11-utils xdotool wmctrl fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file lintian clang libclang-rt-dev)
# The roll core cross-built for Windows, its version resource read back, and its rolls run.
test_packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 python3-pefile wine wine64)
# The roll's tests on an emulated x86-64 without AVX2, as the first x86-64 CPUs were.
test_packages+=(qemu-user)
# A D-Bus session with the accessibility bus and Debian's AT-SPI client, to use the program as a
# screen reader does.
test_packages+=(dbus-daemon dbus-bin at-spi2-core python3-pyatspi)
# DejaVu Sans and Noto Sans, the two families the window is tried in at a range of default
# font sizes.
test_packages+=(fonts-noto-core)
# Weston for the window natively on Wayland, and IceWM, which lets other programs resize the
# window where openbox refuses.
test_packages+=(weston icewm)
# hardening-check, which reads Debian's hardening from the packaged executable.
test_packages+=(devscripts)
# Tiling window managers (i3, bspwm; dwm, which leaves windows unframed), sway headless for the
# window natively on a wlroots compositor with wtype to type on its seat, and ImageMagick's
# import to take the window's pixels.
test_packages+=(i3-wm bspwm dwm sway wtype imagemagick)
# Qt's own translations, which the window loads for the user's language: the German context
# menu is tried from them.
test_packages+=(qt6-translations-l10n)

say() { printf 'korvella: %s\n' "$*" >&2; }

# Whatever a script starts in the background, and the temporary folders it makes, end with it.
temp_dirs=()
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "${temp_dirs[@]}"' EXIT

# Says what to run as root to install the missing packages, and stops.
need_root() {
    say "missing packages: $*"
    say "as root, run: apt-get install --no-install-recommends $*"
    say "then run $0 again"
    exit 1
}

# Installs whichever of the named Debian packages are missing: as root with apt-get, else
# through sudo, else says what to install and stops. sudo is asked first without a password
# (-n), so a user it refuses, or one it cannot ask for a password, gets the same next step as
# on a machine without sudo.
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

    # sudo starts apt-get with an environment of its own, so the frontend goes on the command
    # line: debconf asks nothing, with or without a terminal.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if ((EUID != 0)); then
        command -v sudo >/dev/null 2>&1 || need_root "${missing[@]}"
        if ! sudo -n true 2>/dev/null; then
            # sudo reads the password from the controlling terminal; without one it cannot ask.
            { : </dev/tty; } 2>/dev/null || need_root "${missing[@]}"
            say "installing ${missing[*]} needs root: sudo asks for your password"
            sudo -v || need_root "${missing[@]}"
        fi
        apt=(sudo "${apt[@]}")
    fi
    say "installing ${missing[*]}"
    # Another apt (an unattended upgrade, a second script) may hold dpkg's lock for a while.
    apt+=(-o DPkg::Lock::Timeout=600)
    "${apt[@]}" update -qq &&
        "${apt[@]}" install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null ||
        { say "could not install: ${missing[*]}"; exit 1; }
}

# Configures one preset from CMakePresets.json and builds it: all of it, or the targets named.
build() {
    local preset=$1 targets=()
    shift
    (($#)) && targets=(--target "$@")
    cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "${targets[@]}" ||
        { say "the $preset build failed"; exit 1; }
}

# The window tests want a real X server and a window manager: without one, windows are never
# activated and focus does not behave as on a desktop. Starts both when there is no display;
# they end with the calling script.
ensure_display() {
    [[ -n ${DISPLAY:-} ]] && return 0
    local xdir
    xdir=$(mktemp -d) && temp_dirs+=("$xdir")
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xdir/display" 2>"$xdir/xvfb.log" &
    for _ in $(seq 100); do [[ -s $xdir/display ]] && break; sleep 0.1; done
    [[ -s $xdir/display ]] || { cat "$xdir/xvfb.log" >&2; say "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(cat "$xdir/display")"
    openbox --sm-disable >"$xdir/openbox.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    say "openbox did not start"
    exit 1
}

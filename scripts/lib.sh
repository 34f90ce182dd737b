# Shared by scripts/run and scripts/test; sourced, not run.

# The scripts work from the project's top folder; paths they tell the user are from the folder
# the user started them in.
start_dir=$PWD
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# A file of the project (a path from its top folder) as the user can type it where they started
# the script: from that folder where the file lies below it, else its absolute path.
path_for_user() {
    local file=$PWD/$1
    case $file in
    "$start_dir"/*) echo "./${file#"$start_dir"/}" ;;
    *) echo "$file" ;;
    esac
}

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
# Wine's own fonts, copied into the prefix the Windows window's tests share: wine 8 draws the
# title bar's close box as the letter "r" without their Marlett.
test_packages+=(fonts-wine)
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
# Words as a sentence lists them: "a", "a and b", "a, b and c".
words_and() {
    local words=("$@") last
    last=${words[-1]}
    unset 'words[-1]'
    ((${#words[@]})) || { echo "$last"; return; }
    local IFS=,
    echo "${words[*]} and $last" | sed 's/,/, /g'
}

# The packages of the README's by-hand build: its indented apt-get line that installs cmake,
# with the lines it continues onto. CI holds them to build_packages and installs them as written.
readme_build_packages() {
    awk '
        /^ +apt-get install --no-install-recommends cmake / { line = 1 }
        line { text = text " " $0; if ($0 !~ /\\$/) exit }
        END { gsub(/\\/, " ", text); sub(/.*--no-install-recommends/, "", text); print text }
    ' README.md | xargs
}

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
# (-n): a user it lets in without one goes ahead; one it refuses outright, or one it would ask
# for a password without a terminal to ask on, gets the same next step as on a machine without
# sudo. With --leave-out-unavailable first, packages that this release's archive has none of
# are left out and named in unavailable_packages; without it, such a package fails the install.
unavailable_packages=()
install_missing() {
    local missing=() package leave_out=
    [[ ${1:-} == --leave-out-unavailable ]] && { leave_out=1; shift; }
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
    # line: debconf asks nothing, with or without a terminal. Another apt (an unattended
    # upgrade, a second script) may hold dpkg's lock for a while.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null 2>&1; then
            say "installing packages needs root, and there is no sudo here to ask for it"
            need_root "${missing[@]}"
        fi
        if ! sudo -n true 2>/dev/null; then
            # Without asking, sudo says which it is: a password is required, or the user may
            # not run it at all.
            local answer
            answer=$(LC_ALL=C sudo -n -v 2>&1)
            if [[ $answer != *"password is required"* ]]; then
                say "sudo will not run apt-get for ${USER:-you} here (${answer#sudo: })"
                need_root "${missing[@]}"
            fi
            # sudo reads the password from the controlling terminal; without one it cannot ask.
            if ! { : </dev/tty; } 2>/dev/null; then
                say "sudo needs your password, and there is no terminal here to ask for it on"
                need_root "${missing[@]}"
            fi
            say "installing packages needs root: sudo asks for your password"
            sudo -v || need_root "${missing[@]}"
        fi
        apt=(sudo "${apt[@]}")
    fi
    say "${#missing[@]} packages to install; reading Debian's package lists first"
    "${apt[@]}" update -qq || { say "apt-get update failed"; exit 1; }
    local available=() release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-$ID}")
    for package in "${missing[@]}"; do
        if [[ $(apt-cache policy "$package" 2>/dev/null) =~ Candidate:\ [^\(] ]]; then
            available+=("$package")
        elif [[ -n $leave_out ]]; then
            unavailable_packages+=("$package")
        else
            say "Debian $release's archive has no package $package"
            exit 1
        fi
    done
    missing=("${available[@]}")
    ((${#missing[@]})) || return 0
    local count
    count=$("${apt[@]}" install -s --no-install-recommends "${missing[@]}" 2>/dev/null |
        grep -c '^Inst ')
    say "installing ${missing[*]}"
    say "that is $count packages with what they need; one line as each is set up:"
    "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" | show_progress "$count"
    ((PIPESTATUS[0] == 0)) || { say "could not install: ${missing[*]}"; exit 1; }
}

# Turns apt-get's output into a few lines a user can follow: one as each tenth of the packages
# is downloaded, one as each tenth is unpacked (dpkg unpacks nearly all of them before it sets
# up the rest, which takes a while), and one as each package is set up.
show_progress() {
    local total=$1 line fetched=0 fetched_tenth=0 unpacked=0 unpacked_tenth=0 set_up=0 words
    while IFS= read -r line; do
        case $line in
        Get:*)
            fetched=$((fetched + 1))
            if ((total && fetched * 10 / total > fetched_tenth)); then
                fetched_tenth=$((fetched * 10 / total))
                say "downloaded $fetched of $total packages"
            fi
            ;;
        'Unpacking '*)
            unpacked=$((unpacked + 1))
            if ((total && unpacked * 10 / total > unpacked_tenth)); then
                unpacked_tenth=$((unpacked * 10 / total))
                say "unpacking package $unpacked of $total"
            fi
            ;;
        'Setting up '*)
            set_up=$((set_up + 1))
            read -ra words <<<"$line"
            say "[$set_up/$total] set up ${words[2]%:*}"
            ;;
        esac
    done
}

# Configures one preset from CMakePresets.json, with configure_options, and builds it: all of
# it, or the targets named.
configure_options=()
build() {
    local preset=$1 targets=()
    shift
    (($#)) && targets=(--target "$@")
    cmake --preset "$preset" "${configure_options[@]}" >/dev/null &&
        cmake --build --preset "$preset" "${targets[@]}" ||
        { say "the $preset build failed"; exit 1; }
}

# The window tests want a real X server and a window manager: without one, windows are never
# activated and focus does not behave as on a desktop. Starts both when there is no display;
# they end with the calling script.
ensure_display() {
    [[ -n ${DISPLAY:-} ]] && return 0
    local xdir
    xdir=$(mktemp -d) && temp_dirs+=("$xdir")
    # -noreset: by default the X server resets when its last client disconnects, and drops any
    # connection still being set up, which is openbox's while xprop polls below.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xdir/display" \
        2>"$xdir/xvfb.log" &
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

# Signs IN into OUT with the GnuPG key KEY (as gpg --local-user takes it), detached
# (--detach-sign) or in the file (--clearsign), armored. The signature records one time, the
# source's, or the key's own where that is later (gpg refuses to sign before its key was made),
# so that one key signs one file with the same bytes every time: EdDSA and RSA keys sign
# deterministically, DSA and ECDSA keys with a random number of their own.
sign_file() {
    local key=$1 how=$2 in=$3 out=$4 time=${SOURCE_DATE_EPOCH:?} created
    for created in $(gpg --with-colons --list-secret-keys "$key" 2>/dev/null |
        awk -F: '$1 == "sec" || $1 == "ssb" { print $6 }'); do
        ((created > time)) && time=$created
    done
    gpg --quiet --faked-system-time "$time!" --local-user "$key" --digest-algo SHA512 \
        --armor "$how" --output "$out" "$in" 2> >(grep -v 'faked system time' >&2)
}

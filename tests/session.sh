#!/usr/bin/env bash
# Runs a test in a desktop session of its own, which ends with it:
#   session.sh [--screen WIDTHxHEIGHT] openbox|icewm|i3|bspwm|dwm|weston|sway COMMAND [ARGUMENT...]
# openbox, icewm, i3, bspwm and dwm: a private Xvfb with that window manager (the last three
# tile; bspwm and dwm leave windows on the root, unframed). weston: Weston on a private Xvfb,
# which gives its Wayland seat a keyboard and a pointer; WAYLAND_DISPLAY names it, and DISPLAY
# the X server beside it, as on a desktop with XWayland. sway: sway headless, with no X server,
# whose seat has a keyboard that wtype types on and no pointer; it refuses to run as root, so
# there it runs as nobody.
set -uo pipefail

screen=1280x1024
if [[ ${1:-} == --screen ]]; then
    screen=$2
    shift 2
fi
desktop=$1
shift

dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
# What the X server, the window manager or the compositor said: each message once, with how
# often it came (a compositor that cannot allocate its buffers says so at every frame).
show_logs() {
    local log
    for log in "$dir"/*.log; do
        [[ -s $log ]] || continue
        echo "session.sh: ${log##*/}:" >&2
        awk '{ message = $0; sub(/^\[?[0-9:.]+\]? /, "", message)
               if (!(message in count)) { order[++messages] = message; first[message] = $0 }
               count[message]++ }
             END { for (i = 1; i <= messages && i <= 60; i++) {
                       message = order[i]
                       print first[message] (count[message] > 1 ? " (" count[message] " times)" : "") }
                   if (messages > 60) print "... and " messages - 60 " other messages" }' \
            "$log" >&2
    done
}
fail() {
    show_logs
    echo "session.sh: $*" >&2
    exit 1
}
# Waits up to ten seconds for a command to succeed.
await() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

if [[ $desktop != sway ]]; then
    # -noreset: by default the X server resets when its last client disconnects, and drops any
    # connection still being set up, which is the window manager's while xprop polls below.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" \
        2>"$dir/xvfb.log" &
    await test -s "$dir/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$dir/display")"
fi

case $desktop in
openbox | icewm | i3 | bspwm | dwm)
    case $desktop in
    openbox) openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
    icewm) icewm >"$dir/wm.log" 2>&1 & ;;
    i3)
        # A config of its own, so i3 starts no wizard and no bar.
        printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$dir/i3.config"
        i3 -c "$dir/i3.config" >"$dir/wm.log" 2>&1 &
        ;;
    bspwm)
        printf '#!/bin/sh\nbspc monitor -d one\n' >"$dir/bspwmrc"
        chmod +x "$dir/bspwmrc"
        bspwm -c "$dir/bspwmrc" >"$dir/wm.log" 2>&1 &
        ;;
    dwm) dwm >"$dir/wm.log" 2>&1 & ;;
    esac
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    await wm_ready || fail "$desktop did not start"
    ;;
weston)
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY=korvella-$$
    # --debug lets tests read the protocol that clients speak (weston-debug proto). Weston
    # writes that stream into the pipe the test reads, which the test closes when it ends its
    # weston-debug; with SIGPIPE ignored, a write after that ends the stream and not Weston.
    trap '' PIPE
    weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --idle-time=0 \
        --width=1024 --height=768 --debug >"$dir/weston.log" 2>&1 &
    trap - PIPE
    await test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
    ;;
sway)
    unset DISPLAY
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    printf 'output HEADLESS-1 resolution 1280x1024\nxwayland disable\n' >"$dir/sway.config"
    as_user=()
    if ((EUID == 0)); then
        chown nobody: "$XDG_RUNTIME_DIR"
        chmod 755 "$dir"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env --)
    fi
    "${as_user[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 sway -c "$dir/sway.config" >"$dir/sway.log" 2>&1 &
    sway_ready() { compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" >/dev/null; }
    await sway_ready || fail "sway did not start"
    socket=$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock")
    socket=${socket%.lock}
    export WAYLAND_DISPLAY=${socket##*/}
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*")
    export SWAYSOCK
    ;;
*)
    fail "no such desktop: $desktop"
    ;;
esac

"$@"
status=$?
# A failure may be the desktop's own: a compositor that started but cannot draw or give its
# seat a keyboard, say.
if ((status != 0)); then
    echo "session.sh: the test failed; what the $desktop session said:" >&2
    show_logs
fi
exit "$status"

#!/usr/bin/env bash
# Runs a test in a desktop session of its own, which ends with it:
#   session.sh [--screen WIDTHxHEIGHT] openbox|icewm|weston COMMAND [ARGUMENT...]
# openbox and icewm: a private Xvfb with that window manager. weston: Weston on a private
# Xvfb, which gives its Wayland seat a keyboard and a pointer; WAYLAND_DISPLAY names it, and
# DISPLAY the X server beside it, as on a desktop with XWayland.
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
fail() {
    cat "$dir"/*.log >&2 2>/dev/null
    echo "session.sh: $*" >&2
    exit 1
}
# Waits up to ten seconds for a command to succeed.
await() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
await test -s "$dir/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$dir/display")"

case $desktop in
openbox | icewm)
    if [[ $desktop == openbox ]]; then
        openbox --sm-disable >"$dir/wm.log" 2>&1 &
    else
        icewm >"$dir/wm.log" 2>&1 &
    fi
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    await wm_ready || fail "$desktop did not start"
    ;;
weston)
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY=korvella-$$
    # --debug lets tests read the protocol that clients speak (weston-debug proto).
    weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --idle-time=0 \
        --width=1024 --height=768 --debug >"$dir/weston.log" 2>&1 &
    await test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
    ;;
*)
    fail "no such desktop: $desktop"
    ;;
esac

"$@"

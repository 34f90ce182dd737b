#!/bin/sh
# Runs a test that shows windows on the X display DISPLAY names, or, where there is none to
# reach, says so and exits with CODE (the test's SKIP_RETURN_CODE, or a failure where every test
# tool is required): with_display.sh CODE SAID COMMAND [ARGUMENT...]. SAID begins the line.
# CODE says what this check found, and nothing else: a test that itself exits with CODE (a Qt
# test exits with the number of its failed checks, 77 of them say "skipped") is a failure.
code=$1 said=$2
shift 2
if [ -z "${DISPLAY:-}" ]; then
    echo "$said an X display, and DISPLAY is not set: ./scripts/test provides one (Xvfb and openbox)"
    exit "$code"
fi
# A local display :N listens at its socket; Xvfb and Xorg make it.
case $DISPLAY in
:*)
    number=${DISPLAY#:}
    number=${number%%.*}
    if [ ! -S "/tmp/.X11-unix/X$number" ]; then
        echo "$said an X display, and nothing listens at DISPLAY=$DISPLAY" \
            "(/tmp/.X11-unix/X$number): ./scripts/test provides one (Xvfb and openbox)"
        exit "$code"
    fi
    ;;
esac
# Run as a child, not exec'd, so that its code can be looked at. CTest's timeout ends the whole
# tree of processes, this shell's child too.
"$@"
status=$?
if [ "$status" -eq "$code" ] && [ "$code" -ne 1 ]; then
    echo "$1 exited with $status, the code this display check gives when it skips a test:" \
        "the test failed"
    exit 1
fi
exit "$status"

#!/bin/sh
# Runs a test that shows windows on the X display DISPLAY names, or, where there is none to
# reach, says so and exits with CODE (the test's SKIP_RETURN_CODE, or a failure where every test
# tool is required): with_display.sh CODE SAID COMMAND [ARGUMENT...]. SAID begins the line.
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
exec "$@"

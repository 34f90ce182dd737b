#!/usr/bin/python3
"""Runs the roll console program natively and its Windows build under wine, and checks that
both print the same rolls, through DRoll and through every kernel the CPU runs (the scalar one
included, beside the one DRoll chose), and clock readings no further apart than the time
between them.

Usage: compare_rolls.py NATIVE_PROGRAM WINDOWS_PROGRAM.exe
"""
import os
import platform
import subprocess
import sys
import tempfile
import time

# Wine's first start in a fresh prefix takes a few seconds; the readings must be closer than
# this, or the Windows clock reads another time of day (a time zone or DST lost on the way).
CLOCK_TOLERANCE = 120.0
DAY = 86400.0


def run_native(program):
    return subprocess.run([program], check=True, capture_output=True, text=True,
                          timeout=60).stdout


def run_under_wine(program):
    # A prefix of its own, so this run shares no wineserver with any other; no display, so
    # wine shows no dialog while it sets the prefix up; no Mono or Gecko to offer to install.
    with tempfile.TemporaryDirectory(prefix="korvella-wine-") as prefix:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        try:
            # Without address randomness, as tests/win32/in_wine runs wine (it says why).
            fixed_layout = ["setarch", platform.machine(), "--addr-no-randomize"]
            result = subprocess.run([*fixed_layout, "wine", program], env=env,
                                    capture_output=True, text=True, timeout=240)
        finally:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
            subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60)
    if result.returncode != 0:
        sys.exit(f"{program} failed under wine ({result.returncode}):\n{result.stderr}")
    return result.stdout


def split(output):
    rolls, clock = [], None
    for line in output.splitlines():
        if line.startswith("clock: "):
            clock = float(line.removeprefix("clock: "))
        else:
            rolls.append(line)
    return rolls, clock


def kernel_problems(system, rolls):
    """What is wrong with one system's kernels: each must show DRoll's rolls and every kernel the
    same digest, and the portable one must be there."""
    problems = []
    droll = [line for line in rolls if line.startswith("roll ")]
    kernels = {}
    for line in rolls:
        if line.startswith("kernel "):
            name, _, rest = line.removeprefix("kernel ").partition(": ")
            kernels.setdefault(name, []).append(rest)
    if "scalar" not in kernels:
        problems.append(f"{system}: the scalar kernel printed nothing")
    digests = set()
    for name, lines in kernels.items():
        if [line for line in lines if line.startswith("roll ")] != droll:
            problems.append(f"{system}: the {name} kernel's rolls differ from DRoll's")
        digests.update(line for line in lines if line.startswith("digest "))
    if len(digests) != 1:
        problems.append(f"{system}: the kernels' digests differ: {sorted(digests)}")
    return problems


def main(native, windows):
    started = time.monotonic()
    native_rolls, native_clock = split(run_native(native))
    windows_rolls, windows_clock = split(run_under_wine(windows))
    elapsed = time.monotonic() - started
    print(f"wine took {elapsed:.1f} s")

    problems = []
    if len(native_rolls) < 2 or native_clock is None:
        problems.append(f"the native program printed too little:\n{native_rolls}")
    problems += kernel_problems("Linux", native_rolls) + kernel_problems("Windows", windows_rolls)
    if windows_rolls != native_rolls:
        problems.append("the rolls differ:\n  Linux:   " + "\n           ".join(native_rolls)
                        + "\n  Windows: " + "\n           ".join(windows_rolls))
    if windows_clock is None:
        problems.append("the Windows program printed no clock reading")
    elif native_clock is not None:
        apart = abs(windows_clock - native_clock)
        apart = min(apart, DAY - apart)
        if not 0.0 <= windows_clock < DAY or apart > CLOCK_TOLERANCE:
            problems.append(f"the clocks read {native_clock} s (Linux) and {windows_clock} s "
                            f"(Windows) since midnight")
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("\n".join(native_rolls))
        print(f"clock: {native_clock} s (Linux), {windows_clock} s (Windows)")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))

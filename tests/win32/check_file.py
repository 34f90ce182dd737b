#!/usr/bin/python3
"""Reads KORVELLA.exe as Windows would and checks it is the one file a user needs: it imports
only Windows' own DLLs, its icon holds the die at the sizes Windows asks for, each image as
large as its entry says, its version resource names KORVELLA 1.00, and its header's time stamp
is the source's time, as every build of that source writes it: SOURCE_DATE_EPOCH where it is
set, else the time of the source's commit where the source is a git checkout, else the date of
the release in its changelog.

Usage: check_file.py KORVELLA.exe SOURCE_DIR
"""
import email.utils
import os
import re
import shutil
import struct
import subprocess
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
import check_version_resource  # noqa: E402

# DLLs that every Windows 10 and 11 has, by the names the program may import them by; the C
# runtime mingw-w64 links against (msvcrt, or the universal one) among them. No libstdc++,
# libgcc or winpthread: those would have to lie beside the .exe.
WINDOWS_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll", "ucrtbase.dll",
    "advapi32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll", "oleacc.dll", "uxtheme.dll",
    "imm32.dll", "shcore.dll", "dwmapi.dll", "uiautomationcore.dll", "ntdll.dll",
}
# Small, large, extra large and jumbo icons at 100 %: the sizes Explorer and the task bar ask for.
WANTED_ICON_SIZES = {16, 32, 48, 256}
RT_ICON = 3
RT_GROUP_ICON = 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def import_problems(pe):
    problems = []
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
    if not entries:
        problems.append("it imports nothing")
    for entry in entries:
        name = entry.dll.decode().lower()
        if name not in WINDOWS_DLLS and not name.startswith("api-ms-win-crt-"):
            problems.append(f"it imports {entry.dll.decode()}, which Windows does not have")
    return problems


def resources(pe, kind):
    """The resources of one type, as {id: bytes}, of the first language of each."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in directory.entries if directory else []:
        if type_entry.id != kind:
            continue
        for name_entry in type_entry.directory.entries:
            language = name_entry.directory.entries[0]
            data = language.data.struct
            found[name_entry.id if name_entry.id is not None else str(name_entry.name)] = \
                pe.get_data(data.OffsetToData, data.Size)
    return found


def image_size(image):
    """Width and height of one icon image: a PNG, or a bitmap twice as high as its icon."""
    if image.startswith(PNG_SIGNATURE):
        return struct.unpack(">II", image[16:24])
    width, height = struct.unpack("<ii", image[4:12])
    return width, height // 2


def icon_problems(pe):
    groups = resources(pe, RT_GROUP_ICON)
    if not groups:
        return ["it has no icon"]
    images = resources(pe, RT_ICON)
    problems = []
    # The icon Explorer shows is the first group.
    group = groups[sorted(groups, key=str)[0]]
    _, kind, count = struct.unpack("<HHH", group[:6])
    if kind != 1 or len(group) != 6 + 14 * count:
        return [f"its icon group is malformed (type {kind}, {count} entries, {len(group)} bytes)"]
    sizes = set()
    for entry in range(count):
        width, height, _, _, _, _, length, image_id = struct.unpack(
            "<BBBBHHIH", group[6 + 14 * entry:20 + 14 * entry])
        width, height = width or 256, height or 256
        image = images.get(image_id)
        if image is None:
            problems.append(f"its {width}x{height} icon names image {image_id}, which it lacks")
            continue
        if len(image) != length:
            problems.append(f"its {width}x{height} icon is {len(image)} bytes, not {length}")
        if image_size(image) != (width, height):
            problems.append(f"its {width}x{height} icon holds an image of {image_size(image)}")
        if width != height or not 16 <= width <= 256:
            problems.append(f"it has an icon of {width}x{height}")
        sizes.add(width)
    missing = WANTED_ICON_SIZES - sizes
    if missing:
        problems.append(f"its icon lacks the sizes {sorted(missing)} (it has {sorted(sizes)})")
    else:
        print(f"icon sizes: {sorted(sizes)}")
    return problems


def source_time(source):
    """The source's time in seconds since 1970, and where it comes from."""
    variable = os.environ.get("SOURCE_DATE_EPOCH", "")
    if re.fullmatch(r"[0-9]+", variable):
        return int(variable), "SOURCE_DATE_EPOCH"
    # A checkout of its own, where git is there to read it: a source unpacked from its archive
    # has no .git, and one inside another checkout must not take that checkout's commit.
    if os.path.exists(os.path.join(source, ".git")) and shutil.which("git"):
        commit = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=False)
        if commit.returncode == 0 and re.fullmatch(r"[0-9]+", commit.stdout.strip()):
            return int(commit.stdout), "the commit's time"
    with open(os.path.join(source, "packaging", "changelog"), encoding="utf-8") as changelog:
        for line in changelog:
            if line.startswith(" -- "):
                date = line.split(">  ", 1)[1].strip()
                return int(email.utils.parsedate_to_datetime(date).timestamp()), "the changelog"
    raise SystemExit(f"{source}/packaging/changelog has no trailer line with a date")


def time_stamp_problems(pe, source):
    """The header's time stamp and the checksum Windows reads over the file, which follows it."""
    expected, origin = source_time(source)
    stamp = pe.FILE_HEADER.TimeDateStamp
    problems = []
    if stamp != expected:
        problems.append(f"its time stamp is {stamp}, not {expected}, the source's time"
                        f" ({origin})")
    if pe.OPTIONAL_HEADER.CheckSum != pe.generate_checksum():
        problems.append(f"its header's checksum is {pe.OPTIONAL_HEADER.CheckSum:#x}, not"
                        f" {pe.generate_checksum():#x}")
    if not problems:
        print(f"time stamp: {stamp}, the source's time ({origin})")
    return problems


def main(path, source):
    pe = pefile.PE(path)
    problems = import_problems(pe) + icon_problems(pe) + time_stamp_problems(pe, source)
    if not problems:
        print("imports: " + ", ".join(e.dll.decode() for e in pe.DIRECTORY_ENTRY_IMPORT))
    return problems + check_version_resource.main(path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    problems = main(sys.argv[1], sys.argv[2])
    for problem in problems:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)

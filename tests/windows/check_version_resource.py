#!/usr/bin/python3
"""Reads the version resource back from a Windows executable and checks KORVELLA's identity.

Usage: check_version_resource.py PROGRAM.exe
"""
import sys

import pefile

WANTED_VERSION = (1, 0, 0, 0)
WANTED_STRINGS = {
    "FileVersion": "1.00",
    "ProductVersion": "1.00",
    "ProductName": "KORVELLA",
    "InternalName": "KORVELLA",
    "OriginalFilename": "KORVELLA.exe",
}


def split(most, least):
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def main(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return [f"{path} has no version resource"]

    problems = []
    fixed = pe.VS_FIXEDFILEINFO[0]
    for name, most, least in (
            ("FILEVERSION", fixed.FileVersionMS, fixed.FileVersionLS),
            ("PRODUCTVERSION", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        version = split(most, least)
        if version != WANTED_VERSION:
            problems.append(f"{name} is {version}, wanted {WANTED_VERSION}")

    strings = {}
    for info in pe.FileInfo[0] if pe.FileInfo else []:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, wanted in WANTED_STRINGS.items():
        found = strings.get(key)
        if found != wanted:
            problems.append(f"{key} is {found!r}, wanted {wanted!r}")
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = main(sys.argv[1])
    for problem in problems:
        print(f"version resource of {sys.argv[1]}: {problem}", file=sys.stderr)
    if not problems:
        print("version resource: " + ", ".join(
            f"{k} {v}" for k, v in WANTED_STRINGS.items()) + ", FILEVERSION and PRODUCTVERSION 1,0,0,0")
    sys.exit(1 if problems else 0)

#!/usr/bin/env python3
"""The release zip as other readers see it: unzip -t finds every entry
sound, and Python's zipfile reads each one back to the bytes of its file
in the portable folder, deflated, in order, dated the release date, with
MS-DOS attributes and no extra fields.
Usage: check_zip.py ZIP TOP YYYY-MM-DD FILE..."""
import os
import subprocess
import sys
import zipfile
import zlib


def main():
    zip_path, top, date, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    faults = []
    test = subprocess.run(["unzip", "-t", zip_path], capture_output=True, text=True)
    if test.returncode != 0:
        faults.append("unzip -t fails:\n" + test.stdout + test.stderr)
    day = tuple(int(n) for n in date.split("-")) + (0, 0, 0)
    with zipfile.ZipFile(zip_path) as z:
        bad = z.testzip()
        if bad is not None:
            faults.append(f"zipfile finds {bad} damaged")
        infos = z.infolist()
        names = [i.filename for i in infos]
        expected = [f"{top}/{os.path.basename(f)}" for f in files]
        if names != expected:
            faults.append(f"the zip holds {names}, expected {expected} in this order")
        for info, path in zip(infos, files):
            with open(path, "rb") as f:
                shipped = f.read()
            try:
                unpacked = z.read(info)
            except (zipfile.BadZipFile, zlib.error) as e:
                unpacked = None
                faults.append(f"{info.filename} cannot be read: {e}")
            if unpacked != shipped:
                faults.append(f"{info.filename} is not the same as {path}")
            if info.compress_type != zipfile.ZIP_DEFLATED:
                faults.append(f"{info.filename} is not deflated (method {info.compress_type})")
            elif info.compress_size >= info.file_size:
                faults.append(f"{info.filename} is not smaller deflated")
            if info.date_time != day:
                faults.append(f"{info.filename} is dated {info.date_time}, expected {day}")
            if info.create_system != 0 or info.external_attr != 0:
                faults.append(f"{info.filename} has attributes other than a plain MS-DOS file")
            if info.extra:
                faults.append(f"{info.filename} has extra fields")
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


sys.exit(main())

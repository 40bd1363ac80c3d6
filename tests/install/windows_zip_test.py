#!/usr/bin/env python3
"""What the Windows zip of one architecture delivers: scripts/package-windows run on the built
programs, and the zip checked: exactly the two programs and the read-me; each program a PE image
for the architecture's machine (PE32 for x86, PE32+ for x64) of the right subsystem, the window
still carrying its resources after stripping; the read-me UTF-8 with a byte order mark and CR LF
throughout, naming both programs.

    windows_zip_test.py SOURCE_DIR BUILD_DIR x64|x86
"""

import struct
import subprocess
import sys
import tempfile
import zipfile

MACHINES = {"x64": (0x8664, 0x20B), "x86": (0x014C, 0x10B)}
GUI, CONSOLE = 2, 3


def pe_header(image):
    """(machine, optional header magic, subsystem, section names) of a PE image."""
    assert image[:2] == b"MZ", "no DOS header"
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "no PE signature"
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", image, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    subsystem = struct.unpack_from("<H", image, optional + 68)[0]
    table = optional + optional_size
    names = [image[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode("ascii", "replace")
             for i in range(sections)]
    return machine, magic, subsystem, names


def main():
    source, build, arch = sys.argv[1:4]
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    with tempfile.TemporaryDirectory() as output:
        subprocess.run([f"{source}/scripts/package-windows", "--no-build", "--arch", arch,
                        "--build-dir", build, "--output", output], check=True,
                       stdout=subprocess.DEVNULL)
        with zipfile.ZipFile(f"{output}/tresvane-windows-{arch}.zip") as archive:
            names = sorted(archive.namelist())
            check(names == ["README.txt", "tresvane-list.exe", "tresvane.exe"],
                  f"the zip holds {names}")
            for name, subsystem in (("tresvane.exe", GUI), ("tresvane-list.exe", CONSOLE)):
                if name not in names:
                    continue
                machine, magic, found_subsystem, sections = pe_header(archive.read(name))
                check((machine, magic) == MACHINES[arch],
                      f"{name}: machine {machine:#x}, optional header {magic:#x}")
                check(found_subsystem == subsystem, f"{name}: subsystem {found_subsystem}")
                if name == "tresvane.exe":
                    check(".rsrc" in sections, f"{name}: no resources, sections {sections}")
            if "README.txt" in names:
                readme = archive.read("README.txt")
                check(readme.startswith(b"\xef\xbb\xbf"), "README.txt: no byte order mark")
                check(readme.count(b"\n") > 0
                      and readme.count(b"\n") == readme.count(b"\r\n")
                      and readme.count(b"\r") == readme.count(b"\r\n"),
                      "README.txt: a line end that is not CR LF")
                text = readme[3:].decode("utf-8")
                check("tresvane.exe" in text and "tresvane-list.exe" in text,
                      "README.txt names not both programs")
                check("目录" in text, "README.txt is not in Chinese")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    print(f"{arch} zip: {'failed' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

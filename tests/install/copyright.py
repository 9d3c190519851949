#!/usr/bin/python3
"""The package's copyright file as Debian's own parser of the machine-readable format reads it
(python3-debian, strict): every licence a Files paragraph names has its text in a License
paragraph, every Files pattern names files of the repository, and the code's licence is the one
COPYING holds and the AppStream metadata names. Exit 77 (a skip) without python3-debian.

usage: copyright.py SOURCE_DIR
"""
import fnmatch
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

try:
    from debian.copyright import Copyright
except ImportError:
    print("SKIP: python3-debian is not installed")
    sys.exit(77)

source = pathlib.Path(sys.argv[1])
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


with open(source / "dist/copyright", encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
print("Format:", copyright.header.format)

texts = {p.license.synopsis: p.license.text for p in copyright.all_license_paragraphs()}
files = subprocess.run(["git", "-C", str(source), "ls-files"], capture_output=True, text=True,
                       check=False).stdout.split()
if not files:  # a source tree without git: every file below it
    files = [str(p.relative_to(source)) for p in source.rglob("*") if p.is_file()]

code_licence = None
for paragraph in copyright.all_files_paragraphs():
    synopsis = paragraph.license.synopsis
    print("Files:", " ".join(paragraph.files), "License:", synopsis)
    if paragraph.files == ("*",):
        code_licence = synopsis
    for name in re.split(r"\s+or\s+|\s+and\s+|,\s*", synopsis):
        if not (paragraph.license.text or texts.get(name)):
            fail(f"licence {name} has no text in any License paragraph")
    for pattern in paragraph.files:
        if not any(fnmatch.fnmatchcase(f, pattern) for f in files):
            fail(f"Files pattern {pattern} names no file of the repository")

if code_licence != "GPL-3+":
    fail(f"the code's licence is {code_licence}, not GPL-3+")
copying = (source / "COPYING").read_text(encoding="utf-8")
if not re.match(r"\s*GNU GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007", copying):
    fail("COPYING does not hold the GNU GPL version 3")
metainfo = ET.parse(source / "dist/io.github.torvo.Torvo.metainfo.xml").getroot()
if metainfo.findtext("project_license") != "GPL-3.0-or-later":
    fail(f"the metadata's project_license is {metainfo.findtext('project_license')}")

if failures:
    sys.exit(1)
print("PASS: dist/copyright is machine-readable and names the licences the repository holds")

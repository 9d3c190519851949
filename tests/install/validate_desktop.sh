#!/bin/sh
# The launcher and the AppStream metadata as the desktop's own validators read them. Exit 77 (a
# skip) when a validator is not installed (Debian: desktop-file-utils, appstream).
# usage: validate_desktop.sh DESKTOP_FILE METAINFO_FILE
set -u
desktop=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
status=0
echo "desktop-file-validate $desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || status=1
# Hints are advice; errors and warnings fail.
if [ -n "$out" ]; then
  echo "$out"
  if echo "$out" | grep -qE 'error:|warning:'; then status=1; fi
fi
echo "appstreamcli validate --no-net $metainfo"
appstreamcli validate --no-net "$metainfo" || status=1
exit $status

#!/bin/sh
# The launcher and the AppStream metadata as the desktop's own validators read them, the metadata
# pedantically. Exit 77 (a skip) when a validator is not installed (Debian: desktop-file-utils,
# appstream).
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
# Pedantic: every remark fails but those that cannot apply to this metadata:
#  cid-contains-uppercase-letter  the id io.github.torvo.Torvo is also the launcher's and the
#                                 icon's name; renaming it would orphan what desktops remember
#  unknown-tag developer          AppStream before 1.0 (Debian 12 has 0.16) does not know the
#                                 tag; it reads developer_name, which the metadata keeps beside it
echo "appstreamcli validate --no-net --pedantic $metainfo"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || status=1
echo "$out"
remarks=$(echo "$out" | grep -E '^ *[EWIP]: ' |
  grep -vE ': cid-contains-uppercase-letter io\.github\.torvo\.Torvo$' |
  grep -vE ': unknown-tag developer$' || true)
if [ -n "$remarks" ]; then
  echo "remarks that apply:"
  echo "$remarks"
  status=1
fi
# The screenshots the metadata names are the repository's own dist/screenshots/, of the sizes it
# gives (a store shows them from the published repository).
dist=$(dirname "$metainfo")
for image in $(grep -oE '<image [^>]*>[^<]*</image>' "$metainfo" | tr ' ' '~'); do
  image=$(echo "$image" | tr '~' ' ')
  name=$(echo "$image" | sed -E 's|.*/dist/(screenshots/[^<]*)</image>|\1|')
  size=$(echo "$image" | sed -E 's|.*width="([0-9]+)" height="([0-9]+)".*|\1 x \2|')
  if [ ! -f "$dist/$name" ]; then
    echo "no $dist/$name for $image"
    status=1
  elif ! file "$dist/$name" | grep -q "PNG image data, $size,"; then
    echo "$dist/$name is not a PNG of $size: $(file "$dist/$name")"
    status=1
  fi
done
exit $status

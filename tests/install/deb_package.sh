#!/bin/bash
# The Debian package made by cpack from the install rules: lintian finds no error in it, no
# program without a manual page and none built without Debian's hardening flags; it holds the
# programs under /usr/lib/torvo (never in /usr/share), the launcher, the file types, the documents,
# the manual pages and the bash completion, no cache file a trigger makes, and it depends on the Qt
# platform plugin and the network library beside what the programs link. Exit 77 (a skip) without
# dpkg-deb or lintian.
#
# usage: deb_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
for tool in dpkg-deb lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.log")"
deb=$(ls "$tmp"/torvo_*.deb)
echo "$deb"

# Informational tags too (-I): the hardening ones are of that level.
lintian -I --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || true
cat "$tmp/lintian.log"
if grep -q '^E:' "$tmp/lintian.log"; then fail "lintian found errors"; fi
# Every program in bin/ has its manual page; the programs are built with Debian's hardening (their
# C library calls fortified, relocations bound at start-up).
for tag in no-manual-page hardening-no-fortify-functions hardening-no-bindnow hardening-no-relro \
           hardening-no-pie; do
  if grep -q ": $tag " "$tmp/lintian.log"; then fail "lintian: $tag"; fi
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$tmp/files"
for f in usr/lib/torvo/torvo usr/lib/torvo/torvo-cli usr/bin/torvo usr/lib/torvo/BGM_TITL.CFG \
         usr/share/torvo/BGM_TITL.CFG usr/share/applications/io.github.torvo.Torvo.desktop \
         usr/share/mime/packages/io.github.torvo.Torvo.xml usr/share/doc/torvo/copyright \
         usr/share/doc/torvo/changelog.gz usr/share/man/man6/torvo.6.gz \
         usr/share/man/man6/torvo-cli.6.gz usr/share/bash-completion/completions/torvo-cli; do
  grep -qx "$f" "$tmp/files" || fail "$f is not in the package"
done
if grep -qE '^usr/share/mime/mime.cache|^usr/share/applications/mimeinfo.cache' "$tmp/files"; then
  fail "the package ships a cache file"
fi
if grep -qx 'usr/share/torvo/torvo' "$tmp/files"; then fail "a program lies in /usr/share"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in qt6-qpa-plugins libqt6widgets6 libqt6network6 libfluidsynth3 libsodium23 libglpk40 \
    fonts-ipafont-gothic; do
  echo "$depends" | grep -q "\b$p\b" || fail "no dependency on $p"
done
echo "PASS: $(basename "$deb")"

#!/usr/bin/env bash
# Installs every Debian 12 package Torvo! needs to build, run and test, skipping what is present.
# Run as root or as a user who may use sudo.
set -euo pipefail

PACKAGES=(
  # compiler and build
  build-essential cmake ninja-build pkg-config python3
  # the compiler cache: rebuilds after a small change take seconds; a fast linker
  ccache lld
  # the core and its tests are also built with clang
  clang
  # the formatter CI checks every source with (scripts/check_format.sh), pinned to this version
  clang-format-14
  # libFuzzer and the sanitizer runtimes for clang (fuzz/, scripts/fuzz.sh)
  libclang-rt-14-dev
  # Qt 6 Widgets with its tools (moc, uic), the platform plugins and OpenGL headers Qt's CMake wants
  qt6-base-dev qt6-base-dev-tools libqt6gui6 libgl-dev
  # tests, benchmarks and the terminal tool
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  # music: FluidSynth and a General MIDI soundfont
  libfluidsynth-dev fluid-soundfont-gm
  # Qt's own texts (file dialogs, Yes/No) in Japanese: qtbase_ja.qm
  qt6-translations-l10n
  # the manual pages, made from the programs' --help (help2man; the Japanese locale's sources for
  # the game's page) and read with man-db (tests/install/)
  help2man locales man-db
  # the loader that finds torvo-cli's completion where the install puts it (tests/install/)
  bash-completion
  # validators of the installed launcher and AppStream metadata (tests/install/)
  desktop-file-utils appstream file
  # the file types and the package (tests/install/): xdg-mime, gio, the MIME database, lintian;
  # xdg-email for sending by mail (a screen test runs the real one)
  xdg-utils libglib2.0-bin shared-mime-info lintian
  # the copyright file read by Debian's own parser of its format (tests/install/copyright.py)
  python3-debian
  # fonts: the IPA Gothic faces for the Japanese screens, Liberation for Arial
  fonts-ipafont-gothic fonts-liberation2 libfontconfig-dev
  # real mail clients that send a sheet and a record, and real savers (tests/mail/)
  mutt neomutt s-nail mpack ripmime
  # character conversion (CP932) lives in glibc's gconv modules
  libc6
  # the checksums of match records
  zlib1g-dev
  # the field's Nash mixture, a linear program (the design assistant)
  libglpk-dev
  # a screen reader's view of the installed game (tests/install/screen_reader.sh): the AT-SPI
  # bus and registry, its Python bindings, a display and a session bus of its own
  at-spi2-core python3-pyatspi xvfb dbus-daemon
  # fair matches: the pledges' and challenges' hashes (BLAKE2b), the seeds' keyed stream
  # (ChaCha20) and the secrets' randomness
  libsodium-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

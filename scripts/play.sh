#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its assembled game folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${TORVO_BUILD_DIR:-$root/build}/game/torvo"

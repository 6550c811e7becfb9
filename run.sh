#!/usr/bin/env bash
# Installs what the game needs, builds a release and starts the game: in a window when a
# display is there, otherwise a short headless run that says what it did.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target pellimore
exec build/release/game/pellimore "$@"

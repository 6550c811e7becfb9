#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL bound the jobs (default: every core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
data_dir="$(mktemp -d)"
trap 'rm -rf "$data_dir"' EXIT
build/dev/game/pellimore --headless --frames 120 --data-dir "$data_dir"

#!/usr/bin/env bash
# Installs what is missing, builds and starts the desktop client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target client
exec "$BUILD/client" "$@"

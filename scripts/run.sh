#!/usr/bin/env bash
# Installs what is missing, builds the desktop client and the local test game
# server, starts the server on free loopback ports with the desktop scenario and
# the client pointed at it. The server stops when the client ends.
#
#   bash scripts/run.sh [client options...]
#   SCENARIO=path/to/other.json bash scripts/run.sh
set -euo pipefail
# Relative paths among the client options (--screenshot out.png) are the caller's.
CALLER_DIR=$PWD
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Ninja for a new build folder; a folder made before keeps its own generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
BUILD=${BUILD_DIR:-build}
SCENARIO=${SCENARIO:-tests/scenarios/desktop.json}
cmake -S . -B "$BUILD" $(generator "$BUILD") >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target client testserver

RUN_DIR=$(mktemp -d)
PORTS="$RUN_DIR/ports.json"
SERVER_LOG="$BUILD/testserver.log"
SERVER=""
stop_server() {
  if [ -n "$SERVER" ] && kill -0 "$SERVER" 2>/dev/null; then
    kill "$SERVER" 2>/dev/null || true
    wait "$SERVER" 2>/dev/null || true
  fi
  rm -rf "$RUN_DIR"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Port 0: the server picks free ports and writes them to the ports file.
"$BUILD/tools/testserver" --scenario "$SCENARIO" --ports-file "$PORTS" \
  >/dev/null 2>"$SERVER_LOG" &
SERVER=$!

for _ in $(seq 100); do
  [ -s "$PORTS" ] && break
  if ! kill -0 "$SERVER" 2>/dev/null; then
    echo "the test server did not start:" >&2
    cat "$SERVER_LOG" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$PORTS" ]; then
  echo "the test server gave no ports within 10 s (log: $SERVER_LOG)" >&2
  exit 1
fi
HTTP_PORT=$(sed -n 's/.*"http_port":\([0-9][0-9]*\).*/\1/p' "$PORTS")
API="http://127.0.0.1:$HTTP_PORT"
echo "test server: $API (log: $SERVER_LOG)"

# The API address setting, given both ways the settings layer reads it; the
# player pictures come from the test server too.
CLIENT="$(cd "$BUILD" && pwd)/client"
cd "$CALLER_DIR"
CLIENT_API_SERVER="$API" "$CLIENT" --api-server="$API" --avatar-site="$API" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# With CI=true also a second build under the address, leak and undefined-behaviour
# sanitizers (SAN_BUILD_DIR, default build-san, no benchmarks) runs the unit and
# integration tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# CI keeps the tree in the project's style (scripts/format.sh formats it).
[ "${CI:-}" = "true" ] && bash scripts/format.sh --check
# Ninja for a new build folder; a folder made before keeps its own generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
BUILD=${BUILD_DIR:-build}
WERROR=OFF
[ "${CI:-}" = "true" ] && WERROR=ON
cmake -S . -B "$BUILD" $(generator "$BUILD") -DCLIENT_WERROR=$WERROR >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

if [ "${CI:-}" = "true" ]; then
  SAN=${SAN_BUILD_DIR:-build-san}
  SAN_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # -O1 and line tables only: the build stays quick and the reports name file and line.
  cmake -S . -B "$SAN" $(generator "$SAN") -DCLIENT_WERROR=ON -DCLIENT_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$SAN_FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$SAN_FLAGS" >/dev/null
  cmake --build "$SAN" -j"$(nproc)"
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  # Each test binary runs whole, all its tests in one process: state one test
  # leaves behind (a listener holding a finished test's locals) is caught when
  # the next one trips over it, which one process per test would hide. The
  # fuzzer builds itself with its own sanitizers and runs in the first build.
  SKIP=""  # gtest negative filter for known faults outside engine/, e.g. ":Suite.Name"
  cd "$SAN"
  status=0
  find tests -maxdepth 1 -name 'test_*' -type f -perm -u+x | sort |
    xargs -P "$(nproc)" -I{} sh -c \
      'if "$1" --gtest_brief=1 --gtest_filter="$2" >"$1.san.log" 2>&1; then echo "$1: passed";
       else cat "$1.san.log"; echo "$1: FAILED"; exit 1; fi' _ {} "*${SKIP:+-$SKIP}" || status=1
  ctest --output-on-failure --timeout 300 -R '^client_headless_screenshot$' || status=1
  exit $status
fi

#!/usr/bin/env bash
# Runs every screen script (tests/screens/*.script) against the local test game
# server and writes their screenshots into one folder, <screen>-<state>.png,
# with an index page that shows them all. A script with a "# sizes:" line runs
# once per size, as the screen <screen>-<size>.
#
#   bash scripts/gallery.sh            -> build/gallery/index.html
#   GALLERY_DIR=/tmp/shots BUILD_DIR=out bash scripts/gallery.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Ninja for a new build folder; a folder made before keeps its own generator.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }
BUILD=${BUILD_DIR:-build}
OUT=${GALLERY_DIR:-$BUILD/gallery}
cmake -S . -B "$BUILD" $(generator "$BUILD") >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target client screen_runner

mkdir -p "$OUT"
# Only what an earlier gallery run wrote: the folder may be one of the caller's.
rm -f "$OUT"/*.png "$OUT"/*.log "$OUT/index.html"
# The sizes of a script's "# sizes:" line, none when it has none.
sizes_of() { sed -n 's/^#[[:space:]]*sizes:[[:space:]]*//p' "$1" | head -n 1; }
# "screen" or "screen size" per run of every script.
runs() {
  for script in tests/screens/*.script; do
    screen=$(basename "$script" .script)
    sizes=$(sizes_of "$script")
    if [ -z "$sizes" ]; then
      echo "$script $screen"
    else
      for size in $sizes; do echo "$script $screen-$size $size"; done
    fi
  done
}

failed=()
while read -r script screen size; do
  echo "== $screen"
  if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      "$BUILD/tests/screens/screen_runner" "$script" "$OUT" $size </dev/null >"$OUT/$screen.log" 2>&1; then
    failed+=("$screen")
    tail -n 5 "$OUT/$screen.log" >&2
  else
    rm -f "$OUT/$screen.log"
  fi
done < <(runs)

html_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }

# One section per screen, the states in the order the script took them.
{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Screen gallery</title>
<style>
body { font-family: sans-serif; background: #1d1f24; color: #e8e8e8; margin: 2em; }
h2 { border-bottom: 1px solid #555; padding-bottom: .2em; }
.states { display: flex; flex-wrap: wrap; gap: 1.5em; }
figure { margin: 0; }
figure img { width: 480px; border: 1px solid #444; display: block; }
figcaption { margin-top: .3em; font-size: .9em; }
.failed { color: #ff7b7b; }
</style>
</head>
<body>
<h1>Screen gallery</h1>
HEAD
  runs | while read -r script screen size; do
    echo "<h2 id=\"$(printf '%s' "$screen" | html_escape)\">$(printf '%s' "$screen" | html_escape)</h2>"
    if [ -f "$OUT/$screen.log" ]; then
      echo "<p class=\"failed\">The script failed; see $(printf '%s' "$screen" | html_escape).log.</p>"
    fi
    echo '<div class="states">'
    # The states in script order: the names of its screenshot steps.
    sed -n 's/^[[:space:]]*screenshot[[:space:]]\+\([^[:space:]]\+\).*/\1/p' "$script" | while read -r state; do
      state=${state%.png}
      file="$screen-$state.png"
      [ -f "$OUT/$file" ] || continue
      f=$(printf '%s' "$file" | html_escape)
      s=$(printf '%s' "$state" | html_escape)
      echo "<figure><a href=\"$f\"><img src=\"$f\" alt=\"$s\"></a><figcaption>$s</figcaption></figure>"
    done
    echo '</div>'
  done
  echo '</body>'
  echo '</html>'
} >"$OUT/index.html"

echo "gallery: $OUT/index.html"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed screen scripts: ${failed[*]} (logs in $OUT)" >&2
  exit 1
fi

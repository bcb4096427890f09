#!/bin/sh
# Makes the game's short sound effects (res/sounds/<name>.ogg) with sox, one per
# row of the "sound" table. Each is a few synthesised tones; rerun after adding a
# row and commit the files.
set -eu
cd "$(dirname "$0")/.."
out=res/sounds
mkdir -p "$out"
command -v sox >/dev/null || { echo "sox is needed" >&2; exit 1; }

# name  synth arguments (sox "synth" effect)  extra effects
gen() {
    name=$1; shift
    sox -n -r 22050 -c 1 -C 3 "$out/$name.ogg" "$@"
}

gen allin      synth 0.45 square 220-660 fade 0 0.45 0.15 vol 0.5
gen call       synth 0.12 sine 880 fade 0 0.12 0.05 vol 0.6
gen check      synth 0.08 square 1200 fade 0 0.08 0.04 vol 0.4
gen chips_down synth 0.1 pinknoise fade 0 0.1 0.08 vol 0.5
gen clap       synth 0.3 whitenoise fade 0 0.3 0.25 tremolo 12 90 vol 0.5
gen deal_card  synth 0.06 brownnoise fade 0 0.06 0.05 highpass 800 vol 0.8
gen flip_card  synth 0.09 pinknoise 2000 fade 0 0.09 0.07 highpass 1500 vol 0.8
gen fold       synth 0.2 sine 500-250 fade 0 0.2 0.1 vol 0.5
gen hole_card  synth 0.07 brownnoise fade 0 0.07 0.05 vol 0.7
gen lose       synth 0.6 triangle 440-220 fade 0 0.6 0.3 vol 0.5
gen move_chips synth 0.35 pinknoise fade 0 0.35 0.3 tremolo 25 80 vol 0.5
gen new_msg    synth 0.1 sine 1320 synth 0.1 sine mix 1760 fade 0 0.2 0.08 vol 0.5
gen raise      synth 0.25 sine 440-880 fade 0 0.25 0.1 vol 0.5
gen timeout    synth 0.5 square 300 tremolo 8 100 fade 0 0.5 0.1 vol 0.4
gen warning    synth 0.4 square 880 tremolo 6 100 fade 0 0.4 0.1 vol 0.4
gen win        synth 0.6 sine 523-1046 fade 0 0.6 0.2 vol 0.5
gen win_chips  synth 0.5 pinknoise fade 0 0.5 0.4 tremolo 30 70 vol 0.6
gen your_turn  synth 0.3 sine 660 synth 0.3 sine mix 990 fade 0 0.3 0.15 vol 0.5
gen spin_scroll synth 0.8 square 300-900 tremolo 20 60 fade 0 0.8 0.1 vol 0.3
gen spin_bonus synth 0.7 sine 784-1568 fade 0 0.7 0.3 vol 0.5
gen slot_bg    synth 1.0 triangle 330 tremolo 4 50 vol 0.3
gen slot_win   synth 0.6 square 660-1320 fade 0 0.6 0.2 vol 0.4
gen chip_end   synth 0.25 pinknoise fade 0 0.25 0.2 highpass 1000 vol 0.6
gen chip_loop  synth 1.0 pinknoise tremolo 18 70 highpass 1200 vol 0.4
gen chip_hit   synth 0.05 sine 1800 fade 0 0.05 0.04 vol 0.6
echo "sounds written to $out"

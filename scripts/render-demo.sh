#!/usr/bin/env bash
# Renders the demo, about 20 s on the main stereo pair (outputs 3 and 4 are the
# sub pair), three factory performances of RAM1 in turn:
#   0.0 s   "Vel Str>Brass" (3): four chords from soft to hard; strings turn
#           to brass above velocity 96
#   6.2 s   "Seq + Pad" (8): two chords under a rhythmic wave sequence
#  11.9 s   "Wave Orbit" (36): a held chord while the joystick circles A, B, C,
#           D through the host parameters "JOYSTICK X" (1) and "JOYSTICK Y" (2)
# Every note is released and its tail has rung out before the file ends. The
# performances were picked, and the velocities and voicings set, from measured
# levels and spectra through the plug-in; the demo test (DemoRender in the e2e
# tests) checks the peak, the length, the silent end and the note pairs.
# Usage: scripts/render-demo.sh [--print] HOST PLUGIN OUT.wav
#   --print  prints the host's arguments, one a line, instead of running it
set -euo pipefail
print=0
if [ "${1:-}" = "--print" ]; then
  print=1
  shift
fi
if [ $# -ne 3 ]; then
  echo "usage: $0 [--print] HOST PLUGIN OUT.wav" >&2
  exit 2
fi
host="$1" plugin="$2" out="$3"
rate=44100
length=19.8      # seconds; the last tail is below -90 dBFS by 19.3 s

args=()
frame() { awk -v s="$1" -v r="$rate" 'BEGIN { printf "%d", s * r + 0.5 }'; }
note() {  # note(hex velocity, start s, end s, hex keys...)
  local velocity="$1" on off key
  on=$(frame "$2")
  off=$(frame "$3")
  shift 3
  for key in "$@"; do
    args+=(midi "$on" 90 "$key" "$velocity" midi "$off" 80 "$key" 00)
  done
}
program() { args+=(midi "$(frame "$1")" C0 "$2"); }  # program(start s, hex number)

# Soft to hard: C, F/C, G/B, C at velocities 32, 64, 100, 127.
note 20 0.0 1.2 30 37 3C 40
note 40 1.4 2.6 30 39 3C 41
note 64 2.8 4.0 2F 37 3E 43
note 7F 4.2 5.4 30 37 40 48
# A wave sequence: A minor, then F, three notes each (the sequence's hits add
# up across notes, so more would crowd the peak).
program 6.2 08
note 40 6.5 8.9 2D 34 3C
note 40 8.9 11.3 29 30 39
# The vector sweep: from the centre to A, once round A, B, C, D, back to the
# centre, a position every 10 ms while the chord is held.
program 11.9 24
note 7F 12.2 16.6 24 30 37 3E 40 43
while read -r at x y; do
  args+=(param-at "$at" 1 "$x" param-at "$at" 2 "$y")
done < <(awk -v r="$rate" 'BEGIN {
  pi = atan2(0, -1)
  for (i = 0; i <= 40; ++i) point(12.4 + 0.01 * i, 0.5 - 0.5 * i / 40, 0.5)
  for (i = 1; i <= 360; ++i) { a = pi - 2 * pi * i / 360; point(12.8 + 0.01 * i, 0.5 + 0.5 * cos(a), 0.5 + 0.5 * sin(a)) }
  for (i = 1; i <= 40; ++i) point(16.4 + 0.01 * i, 0.5 * i / 40, 0.5)
}
function clamp(v) { return v < 0 ? 0 : v > 1 ? 1 : v }
function point(t, x, y) { printf "%d %.4f %.4f\n", t * r + 0.5, clamp(x), clamp(y) }')

command=(--rate "$rate" --channels 2 "$plugin" program 3 param 1 0.5 param 2 0.5 "${args[@]}" render "$length" "$out")
if [ "$print" -eq 1 ]; then
  printf '%s\n' "$host" "${command[@]}"
  exit 0
fi
"$host" "${command[@]}"

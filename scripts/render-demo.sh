#!/usr/bin/env bash
# Renders the demo: a chord, then a melody over a held fifth, on a factory
# performance, the main stereo pair only (outputs 3 and 4 are the sub pair).
# Usage: scripts/render-demo.sh HOST PLUGIN OUT.wav
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 HOST PLUGIN OUT.wav" >&2
  exit 2
fi
host="$1" plugin="$2" out="$3"
rate=44100
program=5        # RAM1 5, "Organ & Pad"
velocity=7F      # hex: 127, the loudest

args=()
frame() { awk -v s="$1" -v r="$rate" 'BEGIN { printf "%d", s * r + 0.5 }'; }
note() {  # note(hex key, start s, end s)
  args+=(midi "$(frame "$2")" 90 "$1" "$velocity" midi "$(frame "$3")" 80 "$1" 00)
}

# C major seventh, held two seconds.
for key in 30 34 37 3B 40; do note "$key" 0 2.0; done
# A melody over a held C and G.
note 30 2.2 5.6
note 37 2.2 5.6
t=2.2
for key in 43 45 47 48 47 43 45 40 43; do
  end=$(awk -v t="$t" 'BEGIN { print t + 0.36 }')
  note "$key" "$t" "$end"
  t=$(awk -v t="$t" 'BEGIN { print t + 0.38 }')
done
note 48 "$t" 5.6

"$host" --rate "$rate" --channels 2 "$plugin" program "$program" "${args[@]}" render 7 "$out"

#!/usr/bin/env bash
# SHA-256 sums of what a pure restructuring must leave byte-identical:
#   image/...       every file the build generates (factory banks, wave-ROM
#                   tables and names, panel art, phrases) and bin/vpdatex
#   render/BB-PP    a render of every factory performance (18 banks x 50)
#                   through calderaphon-host: bank select + program change,
#                   then a chord, all four outputs
#   screenshot/...  every PNG the editor tests write to <build>/screenshots
# Usage: checksum-outputs.sh BUILD_DIR OUT_FILE   (BUILD_DIR: a built native tree)
# The editor tests write into BUILD_DIR/screenshots, a path compiled into them:
# that folder is emptied first so only this run's pictures count.
# JOBS (default: nproc) sets the parallelism.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_FILE" >&2
  exit 2
fi
BUILD="$(cd "$1" && pwd)"
OUT="$2"
JOBS="${JOBS:-$(nproc)}"
HOST="$BUILD/bin/calderaphon-host"
PLUGIN="$BUILD/bin/libcalderaphon.so"
EDITOR_TESTS="$BUILD/bin/editor_tests"
for f in "$HOST" "$PLUGIN" "$EDITOR_TESTS" "$BUILD/bin/vpdatex"; do
  [ -f "$f" ] || { echo "checksum-outputs: missing $f (build the native tree first)" >&2; exit 1; }
done

WORK="$(mktemp -d /tmp/checksums.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
start=$SECONDS

# --- 1. The generated image --------------------------------------------------------------
( cd "$BUILD" && find generated bin/vpdatex -type f | LC_ALL=C sort | xargs sha256sum ) |
  awk '{print $1 "  image/" $2}' > "$WORK/image.sha"

# --- 2. Renders of every factory performance --------------------------------------------
# A fresh plug-in per performance, its own empty user folders (no default bank
# or settings from this machine), the wave data where the plug-in looks for it.
export CALDERAPHON_COMMON_FILES="$WORK/common"
export CALDERAPHON_APPDATA="$WORK/appdata"
export CALDERAPHON_COMMON_APPDATA="$WORK/common-appdata"
mkdir -p "$CALDERAPHON_COMMON_FILES/ZUNO/CALDERAPHON" "$CALDERAPHON_APPDATA" "$CALDERAPHON_COMMON_APPDATA" "$WORK/wav"
cp "$BUILD/bin/vpdatex" "$CALDERAPHON_COMMON_FILES/ZUNO/CALDERAPHON/vpdatex"

render_one() {  # BANK PROGRAM
  local name wav
  name=$(printf '%02d-%02d' "$1" "$2")
  wav="$WORK/wav/$name.wav"
  # Bank select and program change at the start, a four-note chord 0.1 s in
  # (after the program change's fade), released at 1.2 s, 2 s in all.
  if ! "$HOST" "$PLUGIN" \
      midi 0 B0 20 "$(printf '%02X' "$1")" midi 0 C0 "$(printf '%02X' "$2")" \
      midi 4410 90 30 64 midi 4410 90 3C 64 midi 4410 90 40 50 midi 4410 90 43 7F \
      midi 52920 80 30 00 midi 52920 80 3C 00 midi 52920 80 40 00 midi 52920 80 43 00 \
      render 2 "$wav" > "$WORK/wav/$name.log" 2>&1; then
    echo "checksum-outputs: render $name failed:" >&2
    cat "$WORK/wav/$name.log" >&2
    return 1
  fi
  echo "$(sha256sum < "$wav" | cut -d' ' -f1)  render/$name"
  rm -f "$wav"
}
export -f render_one
export HOST PLUGIN WORK
for b in $(seq 0 17); do for p in $(seq 0 49); do echo "$b $p"; done; done |
  xargs -P "$JOBS" -n 2 bash -c 'render_one "$1" "$2"' _ > "$WORK/render.unsorted"
LC_ALL=C sort -k2 "$WORK/render.unsorted" > "$WORK/render.sha"
renders=$(wc -l < "$WORK/render.sha")
if [ "$renders" -ne 900 ]; then
  echo "checksum-outputs: $renders renders instead of 900" >&2
  exit 1
fi
distinct=$(cut -d' ' -f1 "$WORK/render.sha" | sort -u | wc -l)

# --- 3. The editor tests' screenshots ---------------------------------------------------
# The whole editor test program, in shards side by side: every test that
# writes a picture runs, and the program's own verdict must be a pass.
rm -rf "$BUILD/screenshots"
mkdir -p "$WORK/shards"
seq 0 $((JOBS - 1)) | xargs -P "$JOBS" -I{} bash -c \
  'GTEST_TOTAL_SHARDS='"$JOBS"' GTEST_SHARD_INDEX={} "'"$EDITOR_TESTS"'" > "'"$WORK"'/shards/{}.log" 2>&1 ||
   { echo "checksum-outputs: editor test shard {} failed:" >&2; grep -E "^\[  FAILED" "'"$WORK"'/shards/{}.log" >&2; exit 1; }'
( cd "$BUILD/screenshots" && find . -type f -name '*.png' | LC_ALL=C sort | xargs sha256sum ) |
  sed 's#  \./#  screenshot/#' > "$WORK/screenshot.sha"
shots=$(wc -l < "$WORK/screenshot.sha")

cat "$WORK/image.sha" "$WORK/render.sha" "$WORK/screenshot.sha" > "$OUT"
echo "checksum-outputs: $(wc -l < "$WORK/image.sha") generated files, $renders renders ($distinct distinct), $shots screenshots in $((SECONDS - start)) s"
echo "checksum-outputs: $(sha256sum < "$OUT" | cut -d' ' -f1)  $OUT"

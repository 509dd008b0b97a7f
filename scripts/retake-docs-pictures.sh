#!/usr/bin/env bash
# Retakes the README's pictures (docs/*.png) from their scenes
# (docs/scenes/*.scene) with the native build: every picture, or the ones named.
# Only pictures whose pixels changed are written. The check that fails when a
# picture is stale is the same e2e test (DocsPicture), run without
# CALDERAPHON_RETAKE_DOCS.
# Usage: scripts/retake-docs-pictures.sh [NAME...]   (NAME: edit-waveseq, not docs/edit-waveseq.png)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TREE="${CALDERAPHON_BUILD:-$ROOT/build}/native"
"$ROOT/scripts/build.sh" native
filter="Docs/DocsPicture.*"
if [ $# -gt 0 ]; then
  filter=""
  for name in "$@"; do
    name="$(basename "$name" .png)"
    filter+="${filter:+:}Docs/DocsPicture.IsWhatItsSceneDraws/${name//[^A-Za-z0-9]/_}"
  done
fi
CALDERAPHON_RETAKE_DOCS=1 "$TREE/bin/e2e_tests" --gtest_filter="$filter"

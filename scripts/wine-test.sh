#!/usr/bin/env bash
# Runs one Windows test program under Wine for ctest:
#   scripts/wine-test.sh PROGRAM.exe [ARGS...]
# The Wine program that starts the session (wineserver, services, the desktop
# process) hands them its output, and they live until the last Wine program of
# the session ends. With ctest's pipe as that output, ctest counted the test as
# running until every other Wine test had finished: the serial chain of
# window-owning programs waited minutes behind the engine and effect tests.
# So the program writes to a file that only it and the session hold, and this
# script passes the file on as it grows and ends when the program ends.
set -u
log="$(mktemp)"
wine "$@" >"$log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null' INT TERM
tail -n +1 -s 0.2 -f --pid="$program" "$log" &
pager=$!
status=0
wait "$program" || status=$?
# A signal ends the wait early: wait again for the program's own exit status.
while kill -0 "$program" 2>/dev/null; do
  status=0
  wait "$program" || status=$?
done
wait "$pager"
rm -f "$log"
exit "$status"

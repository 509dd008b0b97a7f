#!/usr/bin/env bash
# Builds what is missing and runs every test:
#   1. native tests (ctest in build/native),
#   2. the Windows build's tests under Wine in a throw-away prefix (build/windows),
#   3. native tests again with AddressSanitizer + UBSan (build/asan),
#   4. each libFuzzer target for $FUZZ_SECONDS (default 60), when fuzz/ exists.
# Ends with one line "N passed, M failed". A tree that fails to build, or runs
# no tests at all, counts as one failure; so does a fuzz target that finds a crash.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_ROOT="${CALDERAPHON_BUILD:-$ROOT/build}"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
JOBS="${CALDERAPHON_TEST_JOBS:-$(nproc)}"

passed=0
failed=0
problems=()
declare -A took

note_failure() {
  failed=$((failed + 1))
  problems+=("$1")
  echo "test: FAILED: $1" >&2
}

build_tree() {
  local start=$SECONDS
  if ! "$ROOT/scripts/build.sh" "$1"; then
    note_failure "build of $1"
    return 1
  fi
  took["build $1"]=$((SECONDS - start))
}

# Runs ctest in one tree and adds its own summary line to the totals.
# Extra arguments go to ctest (e.g. -R to pick tests).
run_ctest() {
  local tree="$1" dir="$BUILD_ROOT/$1" log start=$SECONDS
  shift
  log="$(mktemp)"
  echo "== test: $tree"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$JOBS" \
    --timeout "${CALDERAPHON_TEST_TIMEOUT:-900}" --output-junit "$log.xml" "$@" 2>&1 | tee "$log"
  local summary total bad skipped
  summary="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)"
  skipped="$(skipped_tests "$log.xml")"
  rm -f "$log" "$log.xml"
  took["test $tree"]=$((SECONDS - start))
  if [ -z "$summary" ]; then
    note_failure "$tree: ctest ran no tests"
    return
  fi
  bad="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")"
  total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")"
  if [ "$total" -eq 0 ]; then
    note_failure "$tree: ctest ran no tests"
    return
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$bad" -gt 0 ] && problems+=("$tree: $bad of $total tests failed")
  # ctest counts a skipped test as passed; here it is a failure, named loudly.
  if [ -n "$skipped" ]; then
    local n
    n="$(wc -l <<<"$skipped")"
    passed=$((passed - n))
    failed=$((failed + n))
    echo "test: SKIPPED tests in $tree count as failures:" >&2
    sed 's/^/  /' <<<"$skipped" >&2
    problems+=("$tree: $n tests skipped")
  fi
}

# Names of ctest tests that did not fail but whose output shows a GoogleTest skip
# (for the Windows tree, where one ctest test is a whole program, with the skipped cases).
skipped_tests() {
  [ -f "$1" ] || return 0
  python3 - "$1" <<'PY'
import re, sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") == "fail":
        continue
    out = "".join(e.text or "" for e in case.iter("system-out"))
    names = sorted(set(re.findall(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)", out, re.M)))
    if names:
        print(case.get("name"), "->", " ".join(names))
PY
}

# 1. Native.
if build_tree native; then
  run_ctest native
fi

# 2. Windows under Wine: a fresh prefix, no display, no Mono/Gecko installers, and
#    no winedbg, so a crashing test exits at once instead of waiting in the debugger.
if build_tree windows; then
  WINEPREFIX="$(mktemp -d /tmp/calderaphon-wine.XXXXXX)"
  export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
  cleanup_wine() { wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"; }
  trap cleanup_wine EXIT
  trap 'exit 130' INT TERM
  start=$SECONDS
  if wineboot -i >/dev/null 2>&1 &&
     wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null &&
     wineserver -w; then
    took["wine prefix"]=$((SECONDS - start))
    run_ctest windows
  else
    note_failure "creating the Wine prefix in $WINEPREFIX"
  fi
  wineserver -k >/dev/null 2>&1
fi

# 3. Sanitizers.
if build_tree asan; then
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    run_ctest asan
fi
# The tests that run threads against each other, under ThreadSanitizer.
if build_tree tsan; then
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
    run_ctest tsan -R 'Stress|Concurrent|WhileAnotherThread|Registration'
fi

# 4. Fuzzers: every fuzz_* program the fuzz tree builds, seeded from fuzz/corpus/<name>/.
if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  if build_tree fuzz; then
    start=$SECONDS
    ran=0
    for target in "$BUILD_ROOT"/fuzz/bin/fuzz_*; do
      [ -x "$target" ] && [ -f "$target" ] || continue
      name="$(basename "$target")"
      corpus="$(mktemp -d)"
      seeds=()
      [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
      echo "== fuzz: $name for ${FUZZ_SECONDS}s"
      if "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
           -artifact_prefix="$BUILD_ROOT/fuzz/$name-" "$corpus" "${seeds[@]}"; then
        passed=$((passed + 1))
      else
        note_failure "fuzz target $name"
      fi
      rm -rf "$corpus"
      ran=$((ran + 1))
    done
    [ "$ran" -eq 0 ] && note_failure "fuzz: no fuzz_* targets were built"
    took["fuzz"]=$((SECONDS - start))
  fi
fi

echo
echo "== timings (s)"
for k in "${!took[@]}"; do printf '  %-16s %s\n' "$k" "${took[$k]}"; done | sort
if [ ${#problems[@]} -gt 0 ]; then
  echo "== problems"
  printf '  %s\n' "${problems[@]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

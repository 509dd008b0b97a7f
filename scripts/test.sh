#!/usr/bin/env bash
# Builds what is missing and runs every test:
#   1. native tests (ctest in build/native),
#   2. the Windows build's tests under Wine in a throw-away prefix (build/windows),
#   3. native tests again with AddressSanitizer + UBSan (build/asan), and the
#      concurrency tests with ThreadSanitizer (build/tsan),
#   4. every libFuzzer target, when fuzz/ exists: up to one per core at a time,
#      all of them within about $FUZZ_BUDGET seconds (default 120), so more cores
#      fuzz longer; each target runs at least $FUZZ_MIN_SECONDS (default 30).
#      FUZZ_SECONDS sets each target's time directly instead.
# Once the native tree is built, the other trees build in the background at the
# lowest priority, in this order, while the tests run.
# Ends with one line "N passed, M failed". A tree that fails to build, or runs
# no tests at all, counts as one failure; so does a fuzz target that finds a crash.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_ROOT="${CALDERAPHON_BUILD:-$ROOT/build}"
FUZZ_BUDGET="${FUZZ_BUDGET:-120}"
FUZZ_MIN_SECONDS="${FUZZ_MIN_SECONDS:-30}"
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
  # A passed test's output whole in the report (ctest keeps 1 KB by default): a
  # Windows program's skipped cases are named only further down its output.
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$JOBS" \
    --timeout "${CALDERAPHON_TEST_TIMEOUT:-900}" --test-output-size-passed 50000000 \
    --output-junit "$log.xml" "$@" 2>&1 | tee "$log"
  local summary total bad skipped failures
  summary="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)"
  skipped="$(skipped_tests "$log.xml")"
  failures="$(failed_tests "$log.xml")"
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
  if [ "$bad" -gt 0 ]; then
    problems+=("$tree: $bad of $total tests failed")
    # Named here too: the end of the log is often all a CI page keeps.
    while IFS= read -r line; do
      [ -n "$line" ] && problems+=("  $line")
    done <<<"$failures"
  fi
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

# Names of the failed ctest tests, each with the GoogleTest cases that failed in it
# (a Windows test is a whole program).
failed_tests() {
  [ -f "$1" ] || return 0
  python3 - "$1" <<'PY'
import re, sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail":
        continue
    out = "".join(e.text or "" for e in case.iter("system-out"))
    names = sorted(set(re.findall(r"^\[  FAILED  \] ([A-Za-z_][\w/.]*)(?: \(\d+ ms\))?$", out, re.M)))
    print(case.get("name"), ("-> " + " ".join(names[:12])) if names else "")
PY
}

# How many of the given processes are still running.
running() {
  local n=0 pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}

# The tsan tree holds only the concurrency tests; each one the native tree has
# must be among them, so none drops out of the ThreadSanitizer run unseen.
check_tsan_has_every_concurrency_test() {
  local regex_file="$BUILD_ROOT/tsan/concurrency-tests.regex" missing
  [ -f "$BUILD_ROOT/native/CTestTestfile.cmake" ] || return 0
  if [ ! -f "$regex_file" ]; then
    note_failure "tsan: $regex_file is missing"
    return
  fi
  missing="$(comm -23 <(ctest_names native -R "$(cat "$regex_file")") <(ctest_names tsan))"
  if [ -n "$missing" ]; then
    echo "test: concurrency tests of the native tree missing from the tsan tree:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    note_failure "tsan: $(wc -l <<<"$missing") concurrency tests not built"
  fi
}

ctest_names() {
  local tree="$1"
  shift
  ctest --test-dir "$BUILD_ROOT/$tree" -N "$@" | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p' | sort
}

# The Windows tests' Wine prefix: a fresh one, no display, no Mono/Gecko
# installers, and no winedbg, so a crashing test exits at once instead of
# waiting in the debugger. It is made while the native tree builds: wineboot
# mostly waits.
WINEPREFIX="$(mktemp -d /tmp/calderaphon-wine.XXXXXX)"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine_pid=""
# Every process below a pid, listed before the processes that start them die.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}
cleanup_wine() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null && wait "$wine_pid" 2>/dev/null
  # The background builds' ninja and compilers too: background jobs ignore
  # Ctrl-C, and orphaned they would go on building.
  if [ -n "${bg_pid:-}" ]; then
    # shellcheck disable=SC2046
    kill $(descendants "$bg_pid") "$bg_pid" 2>/dev/null
  fi
  rm -rf "${bg_dir:-}"
  wineserver -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
}
trap cleanup_wine EXIT
trap 'exit 130' INT TERM
(
  start=$SECONDS
  wineboot -i >/dev/null 2>&1 &&
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 &&
    wineserver -w &&
    echo $((SECONDS - start)) >"$WINEPREFIX/.made-in"
) </dev/null &
wine_pid=$!

# The other trees build one after another at the lowest priority while tests
# run: tests leave a core idle for minutes on a small machine (programs that
# wait on windows, timers and threads), and the tests keep the CPU they ask
# for. Each tree's log and exit status land in bg_dir; built() waits for them.
bg_dir="$(mktemp -d)"
bg_pid=""
build_in_background() {
  (
    for tree in "$@"; do
      start=$SECONDS
      nice -n 19 "$ROOT/scripts/build.sh" "$tree" >"$bg_dir/$tree.log" 2>&1 </dev/null
      echo "$? $((SECONDS - start))" >"$bg_dir/$tree.rc"
    done
  ) &
  bg_pid=$!
}

# Builds a tree, or takes its build from the background as build_tree would.
built() {
  local tree="$1" start=$SECONDS rc secs
  if [ -z "$bg_pid" ]; then
    build_tree "$tree"
    return
  fi
  while [ ! -f "$bg_dir/$tree.rc" ] && kill -0 "$bg_pid" 2>/dev/null; do sleep 1; done
  echo "== build: $tree (in the background)"
  cat "$bg_dir/$tree.log" 2>/dev/null
  if [ ! -f "$bg_dir/$tree.rc" ]; then
    note_failure "build of $tree (the background builds ended early)"
    return 1
  fi
  read -r rc secs <"$bg_dir/$tree.rc"
  if [ "$rc" -ne 0 ]; then
    note_failure "build of $tree"
    return 1
  fi
  took["build $tree"]="$secs (in the background; waited $((SECONDS - start)))"
}

# 1. Native.
if build_tree native; then
  build_in_background windows asan tsan fuzz
  run_ctest native
fi

# 2. Windows under Wine.
if built windows; then
  start=$SECONDS
  if wait "$wine_pid" && [ -f "$WINEPREFIX/.made-in" ]; then
    took["wine prefix"]="$(cat "$WINEPREFIX/.made-in") (waited $((SECONDS - start)))"
    run_ctest windows
  else
    note_failure "creating the Wine prefix in $WINEPREFIX"
  fi
  wine_pid=""
  wineserver -k >/dev/null 2>&1
fi

# 3. Sanitizers.
if built asan; then
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    run_ctest asan
fi
# The tests that run threads against each other, under ThreadSanitizer: the tsan
# tree builds and registers only these (tests/CMakeLists.txt names them).
if built tsan; then
  TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
    run_ctest tsan
  check_tsan_has_every_concurrency_test
fi

# 4. Fuzzers: every fuzz_* program the fuzz tree builds, seeded from fuzz/corpus/<name>/.
run_fuzz_target() {
  local target="$1" seconds="$2" log="$3" name corpus seeds=() rc
  name="$(basename "$target")"
  corpus="$(mktemp -d)"
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  # No input needs a single allocation of 512 MB: one that asks for it is a fault.
  "$target" -max_total_time="$seconds" -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$BUILD_ROOT/fuzz/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  rm -rf "$corpus"
  echo "$rc" >"$log.rc"
}

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  if built fuzz; then
    start=$SECONDS
    targets=()
    for target in "$BUILD_ROOT"/fuzz/bin/fuzz_*; do
      [ -x "$target" ] && [ -f "$target" ] && targets+=("$target")
    done
    if [ ${#targets[@]} -eq 0 ]; then
      note_failure "fuzz: no fuzz_* targets were built"
    else
      slots=$((JOBS < ${#targets[@]} ? JOBS : ${#targets[@]}))
      rounds=$(((${#targets[@]} + slots - 1) / slots))
      seconds="${FUZZ_SECONDS:-$((FUZZ_BUDGET / rounds))}"
      [ -z "${FUZZ_SECONDS:-}" ] && [ "$seconds" -lt "$FUZZ_MIN_SECONDS" ] && seconds=$FUZZ_MIN_SECONDS
      echo "== fuzz: ${#targets[@]} targets, $slots at a time, ${seconds}s each"
      logs="$(mktemp -d)"
      pids=()
      for target in "${targets[@]}"; do
        while [ "$(running "${pids[@]}")" -ge "$slots" ]; do sleep 1; done
        echo "== fuzz: $(basename "$target") for ${seconds}s"
        run_fuzz_target "$target" "$seconds" "$logs/$(basename "$target")" &
        pids+=($!)
      done
      wait "${pids[@]}"
      for target in "${targets[@]}"; do
        name="$(basename "$target")"
        log="$logs/$name"
        if [ "$(cat "$log.rc" 2>/dev/null)" = "0" ]; then
          passed=$((passed + 1))
          echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units' "$log" | sed 's/.*: *//') runs, passed"
        else
          echo "== fuzz: $name failed; its output ends:" >&2
          tail -n 60 "$log" >&2
          note_failure "fuzz target $name"
        fi
      done
      rm -rf "$logs"
    fi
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

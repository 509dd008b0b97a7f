#!/usr/bin/env bash
# Configures and builds one or more trees under build/ (or $CALDERAPHON_BUILD):
#   native   Linux x86-64 (plug-in .so, host, tests, benchmarks)
#   windows  64-bit Windows DLL and tests, cross-built with mingw-w64
#   asan     native tests with AddressSanitizer and UBSan (gcc)
#   tsan     the concurrency tests only, with ThreadSanitizer (gcc)
#   fuzz     libFuzzer programs named fuzz_* (clang); only when fuzz/ exists
# Usage: scripts/build.sh [native|windows|asan|tsan|fuzz ...]   (default: native windows)
# Debug information is line tables only (enough for stack traces, and far quicker
# to compile); CALDERAPHON_DEBUG_INFO=full gives full -g for a debugger.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_ROOT="${CALDERAPHON_BUILD:-$ROOT/build}"
DEPS="${CALDERAPHON_DEPS:-$BUILD_ROOT/deps}"
BUILD_TYPE="${CALDERAPHON_BUILD_TYPE:-RelWithDebInfo}"
COMMON=(-G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCALDERAPHON_DEBUG_INFO="${CALDERAPHON_DEBUG_INFO:-lines}")
# The gcc sanitizer trees at -O1: about 40% less compile time than -O2, and their
# tests run no slower (the build-machine generators keep their own -O2).
SANITIZER_OPT=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG")

# The test programs use precompiled headers: ccache caches their sources only
# when told that the precompiled header's macros and time stamps are fine.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"

trees=("$@")
[ ${#trees[@]} -eq 0 ] && trees=(native windows)

configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" "${COMMON[@]}" "$@"
  cmake --build "$dir"
}

for tree in "${trees[@]}"; do
  start=$SECONDS
  echo "== build: $tree"
  case "$tree" in
    native)
      configure_and_build "$BUILD_ROOT/native"
      ;;
    windows)
      if [ ! -f "$DEPS/libpng/png.h" ]; then
        echo "build: libpng source missing in $DEPS/libpng; run scripts/setup.sh --deps-only" >&2
        exit 1
      fi
      # Generators run on the build machine: the native tree provides them.
      if [ ! -f "$BUILD_ROOT/native/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD_ROOT/native" "${COMMON[@]}"
      fi
      for generator in calderaphon-wavegen calderaphon-bankgen calderaphon-phrasegen calderaphon-artgen; do
        if ninja -C "$BUILD_ROOT/native" -t targets all | grep "^$generator:" >/dev/null; then
          cmake --build "$BUILD_ROOT/native" --target "$generator"
        fi
      done
      configure_and_build "$BUILD_ROOT/windows" \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCALDERAPHON_NATIVE_TOOLS_DIR="$BUILD_ROOT/native/bin" \
        -DCALDERAPHON_LIBPNG_SOURCE="$(readlink -f "$DEPS/libpng")"
      ;;
    asan)
      configure_and_build "$BUILD_ROOT/asan" \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DCALDERAPHON_SANITIZE=address,undefined -DCALDERAPHON_BENCH=OFF -DCALDERAPHON_WHOLE_TEST_PROGRAMS=ON \
        "${SANITIZER_OPT[@]}"
      ;;
    tsan)
      configure_and_build "$BUILD_ROOT/tsan" \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DCALDERAPHON_SANITIZE=thread -DCALDERAPHON_BENCH=OFF -DCALDERAPHON_CONCURRENCY_TESTS_ONLY=ON \
        "${SANITIZER_OPT[@]}"
      ;;
    fuzz)
      if [ ! -f "$ROOT/fuzz/CMakeLists.txt" ]; then
        echo "build: no fuzz/ folder; nothing to build"
        continue
      fi
      cmake -S "$ROOT" -B "$BUILD_ROOT/fuzz" "${COMMON[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCALDERAPHON_FUZZ=ON -DCALDERAPHON_SANITIZE=address,undefined \
        -DCALDERAPHON_TESTS=OFF -DCALDERAPHON_BENCH=OFF
      # Only the fuzz_* programs: clang leaves the sanitizer runtime out of shared
      # libraries, so the plug-in .so (linked with --no-undefined) cannot link here.
      mapfile -t fuzz_targets < <(ninja -C "$BUILD_ROOT/fuzz" -t targets all \
        | sed -nE 's/^(fuzz_[A-Za-z0-9_]+): phony$/\1/p' | sort -u)
      if [ ${#fuzz_targets[@]} -eq 0 ]; then
        echo "build: fuzz/ defines no fuzz_* targets" >&2
        exit 1
      fi
      cmake --build "$BUILD_ROOT/fuzz" --target "${fuzz_targets[@]}"
      ;;
    *)
      echo "build: unknown tree '$tree' (native, windows, asan, tsan, fuzz)" >&2
      exit 2
      ;;
  esac
  echo "== build: $tree took $((SECONDS - start)) s"
done

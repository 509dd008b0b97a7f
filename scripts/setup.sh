#!/usr/bin/env bash
# Sets up a Debian 12 machine and builds everything:
#   1. installs the Debian packages the builds and tests need,
#   2. fetches libpng's Debian source package for the static Windows build,
#   3. builds the Linux and Windows trees,
#   4. installs the wave-ROM data file, if the build made one, and the
#      installer information file the About box reads beside it,
#   5. renders the demo WAV through the plug-in with our host program.
# Usage: scripts/setup.sh [--deps-only]   (--deps-only stops after step 2)
# Runs as root (or with sudo available). Safe to run again.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_ROOT="${CALDERAPHON_BUILD:-$ROOT/build}"
DEPS="${CALDERAPHON_DEPS:-$BUILD_ROOT/deps}"
export DEBIAN_FRONTEND=noninteractive

deps_only=0
for arg in "$@"; do
  case "$arg" in
    --deps-only) deps_only=1 ;;
    *) echo "usage: $0 [--deps-only]" >&2; exit 2 ;;
  esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

log() { printf '\n== %s\n' "$*"; }

PACKAGES=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev
  libpng-dev zlib1g-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
  wine wine64
  clang libclang-rt-14-dev
  dpkg-dev xz-utils python3
)

# deb-src entries mirroring the Debian archive this machine already uses.
add_deb_src() {
  if grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
       /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return 0
  fi
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    # Same stanzas, source packages only.
    sed -E 's/^Types:.*/Types: deb-src/' "$deb822" \
      | $SUDO tee /etc/apt/sources.list.d/calderaphon-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list \
      | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
      | $SUDO tee /etc/apt/sources.list.d/calderaphon-src.list >/dev/null
  else
    echo "setup: no Debian apt sources found to derive a deb-src entry from" >&2
    return 1
  fi
  echo "setup: added deb-src entries for the Debian archive"
}

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    if [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | cut -c1-2)" != "ii" ]; then
      echo "$p"
    fi
  done
}

libpng_ready() { [ -f "$DEPS/libpng/png.h" ] && [ -f "$DEPS/libpng/scripts/pnglibconf.h.prebuilt" ]; }

fetch_libpng() {
  mkdir -p "$DEPS"
  local versions v dir
  versions="$(apt-cache showsrc libpng1.6 | awk '/^Version:/ {print $2}' | sort -u -V -r)"
  if [ -z "$versions" ]; then
    echo "setup: apt-cache showsrc libpng1.6 lists no versions (is the deb-src entry active?)" >&2
    return 1
  fi
  for v in $versions; do
    echo "setup: trying libpng1.6 source $v"
    rm -rf "$DEPS/src"
    mkdir -p "$DEPS/src"
    # Source downloads as root cannot drop to the _apt user; that warning is expected.
    if (cd "$DEPS/src" && apt-get source -q "libpng1.6=$v"); then
      dir="$(find "$DEPS/src" -mindepth 2 -maxdepth 2 -name png.h -printf '%h\n' | head -n1)"
      if [ -n "$dir" ]; then
        ln -sfn "$dir" "$DEPS/libpng"
        echo "setup: libpng source $v in $dir"
        return 0
      fi
    fi
  done
  echo "setup: no listed libpng1.6 source version could be downloaded" >&2
  return 1
}

t0=$SECONDS
log "Debian packages"
add_deb_src
missing="$(missing_packages | tr '\n' ' ')"
if [ -n "${missing// /}" ] || ! libpng_ready; then
  $SUDO apt-get update -q
fi
if [ -n "${missing// /}" ]; then
  echo "setup: installing $missing"
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $missing
else
  echo "setup: all packages already installed"
fi

log "libpng source for the Windows build"
if libpng_ready; then
  echo "setup: already unpacked in $(readlink -f "$DEPS/libpng")"
else
  fetch_libpng
fi
echo "setup: packages and sources took $((SECONDS - t0)) s"

if [ "$deps_only" -eq 1 ]; then
  exit 0
fi

log "Build (Linux and Windows)"
t1=$SECONDS
"$ROOT/scripts/build.sh" native windows
echo "setup: builds took $((SECONDS - t1)) s"

log "Wave-ROM data file and installer information"
NATIVE_BIN="$BUILD_ROOT/native/bin"
# The build writes it with the project's version; the About box reads it.
NFO="CALDERAPHON VST.nfo"
if [ -f "$NATIVE_BIN/vpdatex" ]; then
  linux_dir="${CALDERAPHON_COMMON_FILES:-/usr/local/share}/ZUNO/CALDERAPHON"
  $SUDO install -D -m 0644 "$NATIVE_BIN/vpdatex" "$linux_dir/vpdatex"
  $SUDO install -D -m 0644 "$NATIVE_BIN/$NFO" "$linux_dir/$NFO"
  echo "setup: installed vpdatex and $NFO into $linux_dir"
  wine_common="${WINEPREFIX:-$HOME/.wine}/drive_c/Program Files/Common Files"
  if [ -d "$wine_common" ]; then
    install -D -m 0644 "$NATIVE_BIN/vpdatex" "$wine_common/ZUNO/CALDERAPHON/vpdatex"
    install -D -m 0644 "$NATIVE_BIN/$NFO" "$wine_common/ZUNO/CALDERAPHON/$NFO"
    echo "setup: installed vpdatex and $NFO into $wine_common/ZUNO/CALDERAPHON"
  else
    echo "setup: no Wine prefix at ${WINEPREFIX:-$HOME/.wine}; vpdatex not installed for Wine"
    echo "setup: (make one with wineboot, then run scripts/setup.sh again; see the README)"
  fi
else
  echo "setup: the build made no vpdatex yet; nothing to install"
fi

log "Demo render"
host="$NATIVE_BIN/calderaphon-host"
plugin="$NATIVE_BIN/libcalderaphon.so"
if [ ! -x "$host" ]; then
  echo "setup: $host was not built; cannot render the demo" >&2
  exit 1
fi
cd "$ROOT"
"$ROOT/scripts/render-demo.sh" "$host" "$plugin" demo.wav
echo "setup: wrote $ROOT/demo.wav"
echo "setup: done in $((SECONDS - t0)) s"

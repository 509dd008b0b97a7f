#!/usr/bin/env bash
# Checks the Windows plug-in DLL: it may import only Windows system DLLs that
# every host machine has, and must export VSTPluginMain and main at one address.
# Usage: scripts/check-dll-imports.sh path/to/CALDERAPHON.dll
set -euo pipefail

dll="${1:?usage: $0 CALDERAPHON.dll}"
OBJDUMP="${OBJDUMP:-x86_64-w64-mingw32-objdump}"
ALLOWED="kernel32 user32 gdi32 shell32 comdlg32 ole32 winmm msvcrt"

if [ ! -f "$dll" ]; then
  echo "check-dll-imports: $dll does not exist" >&2
  exit 1
fi
dump="$("$OBJDUMP" -p "$dll")"

status=0
imports="$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u)"
if [ -z "$imports" ]; then
  echo "check-dll-imports: no import table found" >&2
  status=1
fi
for imp in $imports; do
  base="${imp%.dll}"
  if [[ " $ALLOWED " == *" $base "* ]]; then
    echo "import ok:  $imp"
  else
    echo "import NOT ALLOWED: $imp" >&2
    status=1
  fi
done

# Export Address Table lines: "[   0] +base[   1] 1370 Export RVA"; name table lines
# "[   0] VSTPluginMain", where the bracketed number indexes the address table.
rva_of() {
  awk -v want="$1" '
    /^Export Address Table -- Ordinal Base/ { sect = "eat"; next }
    /^\[Ordinal\/Name Pointer\] Table/      { sect = "names"; next }
    /^$/                                    { sect = "" }
    sect == "eat" && /\+base\[/ {
      idx = $0; sub(/^[[:space:]]*\[[[:space:]]*/, "", idx); sub(/\].*/, "", idx)
      rest = $0; sub(/.*\+base\[[[:space:]]*[0-9]+\][[:space:]]*/, "", rest)
      split(rest, f, /[[:space:]]+/); eat[idx + 0] = tolower(f[1])
    }
    sect == "names" && /^[[:space:]]*\[/ {
      idx = $0; sub(/^[[:space:]]*\[[[:space:]]*/, "", idx); sub(/\].*/, "", idx)
      name = $0; sub(/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]*/, "", name)
      if (name == want && ((idx + 0) in eat) && !found) { print eat[idx + 0]; found = 1 }
    }' <<<"$dump"
}

vst="$(rva_of VSTPluginMain)"
main="$(rva_of main)"
if [ -z "$vst" ]; then
  echo "export MISSING: VSTPluginMain" >&2
  status=1
fi
if [ -z "$main" ]; then
  echo "export MISSING: main" >&2
  status=1
fi
if [ -n "$vst" ] && [ -n "$main" ]; then
  if [ "$vst" = "$main" ]; then
    echo "exports ok: VSTPluginMain and main at RVA 0x$vst"
  else
    echo "exports DIFFER: VSTPluginMain at 0x$vst, main at 0x$main" >&2
    status=1
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "check-dll-imports: FAILED for $dll" >&2
fi
exit "$status"

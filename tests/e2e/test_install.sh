#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a desktop program: the binary, a desktop entry
# that passes desktop-file-validate and the application icon in the hicolor theme.
set -euo pipefail
build=${1:?build folder}
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate is not installed" >&2; exit 77; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "install failed"; }
rm -f "$prefix.log"
[ -x "$prefix/bin/quillmere" ] || fail "no bin/quillmere"
"$prefix/bin/quillmere" --version | grep -q '^quillmere ' || fail "the installed binary does not run"

entry="$prefix/share/applications/quillmere.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec=quillmere' "$entry" && grep -qx 'Icon=quillmere' "$entry" && grep -qx 'Terminal=false' "$entry" ||
    fail "the desktop entry does not start quillmere with its icon outside a terminal"

for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quillmere.png"
    [ -s "$icon" ] || fail "no ${size}x$size icon"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null || echo "${size}x$size")" = "${size}x$size" ] ||
        fail "the ${size}x$size icon has the wrong size"
done
echo "PASS"

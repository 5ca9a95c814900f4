#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${QUILL_BUILD_DIR:-$root/build}
if [ -x "$build/quillmere" ]; then
  exec "$build/quillmere" "$@"
fi
echo "Quillmere is built in $build; the desktop application is not part of this build yet."

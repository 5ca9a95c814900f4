#!/usr/bin/env bash
# Installs what is missing, builds everything (and the fuzz targets with clang), then runs every
# test: unit, drawing and end to end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${QUILL_BUILD_DIR:-$root/build}
if command -v clang++ >/dev/null; then
  fuzz="$root/build-fuzz"
  cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_APP=OFF -DQUILL_TESTS=OFF \
    -DQUILL_BENCH=OFF -DQUILL_FUZZ=ON >/dev/null
  cmake --build "$fuzz" --parallel "$(nproc)"
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, drawing, end to end),
# then builds the fuzz targets with clang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${QUILL_BUILD_DIR:-$root/build}
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
if command -v clang++ >/dev/null; then
  fuzz="$root/build-fuzz"
  cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_APP=OFF -DQUILL_TESTS=OFF \
    -DQUILL_BENCH=OFF -DQUILL_FUZZ=ON >/dev/null
  cmake --build "$fuzz" --parallel "$(nproc)"
fi

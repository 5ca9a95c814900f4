#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with the default compiler and
# runs every test: unit, drawing, layer probes and end to end. Then one clang build of the
# application and its unit tests under the address and undefined-behaviour sanitizers runs the
# unit tests once more (it shows both that clang builds the code and that the tests are clean
# under the sanitizers), and the fuzz targets are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
build=${QUILL_BUILD_DIR:-$root/build}
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

if command -v clang++ >/dev/null; then
    sanitize="$root/build-asan"
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    # -O1 and little debug information: sanitized code is slow to build, and reports still name
    # file and line.
    cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DQUILL_BENCH=OFF >/dev/null
    cmake --build "$sanitize" --parallel "$(nproc)"
    (cd "$sanitize" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -LE e2e)

    fuzz="$root/build-fuzz"
    cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_APP=OFF -DQUILL_TESTS=OFF \
        -DQUILL_BENCH=OFF -DQUILL_FUZZ=ON >/dev/null
    cmake --build "$fuzz" --parallel "$(nproc)"
fi
echo "All tests passed in $((SECONDS - started)) s"

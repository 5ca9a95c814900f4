#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test once: the application, its tools,
# benchmarks and end-to-end tests in build/, the unit and drawing tests under ASan+UBSan in a clang
# tree beside it, then every fuzz target for a short while on its seed corpus (QUILL_FUZZ_SECONDS
# each, 20 by default, 0 to skip). Without clang, build/ holds and runs the unit tests too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/check-format.sh"
build=${QUILL_BUILD_DIR:-$root/build}
# The same configuration as the start command's: what it built is not built again.
if command -v clang++ >/dev/null; then
    # Everything but the unit test programs, which the sanitized tree builds and runs.
    targets=(quillmere quillmere_icons tests_e2e_decorations)
    for source in "$root"/tools/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
    for source in "$root"/bench/*.cpp; do targets+=("bench_$(basename "$source" .cpp)"); done
    bash "$root/scripts/build.sh" "${targets[@]}"
    only=(-L e2e)
else
    bash "$root/scripts/build.sh"
    only=()
fi

if command -v clang++ >/dev/null; then
    # One clang tree for the sanitized unit tests and the fuzz targets, which share its libraries.
    sanitize="$root/build-asan"
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    # -O1 and little debug information: sanitized code is slow to build, and reports still name
    # file and line.
    # Only what the unit tests and the fuzz runs use; the application itself is tested above.
    targets=(tests_model tests_desktop tests_art tests_app quill-render)
    for target in "$root"/fuzz/*.cpp; do targets+=("fuzz_$(basename "$target" .cpp)"); done
    echo "Building the sanitized unit tests and fuzz targets in $sanitize"
    QUILL_BUILD_DIR=$sanitize bash "$root/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DQUILL_BENCH=OFF -DQUILL_FUZZ=ON "${targets[@]}"
    # Leaks fail a test too; the suppressions name only other libraries' process-long allocations.
    (cd "$sanitize" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -LE e2e)
    fuzz=$sanitize
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "${only[@]}"

seconds=${QUILL_FUZZ_SECONDS:-20}
if [[ -n ${fuzz:-} && $seconds -gt 0 ]]; then
  # New inputs go to a scratch folder: the seed corpus in the repository stays as it is.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export scratch seconds root fuzz
  find "$fuzz" -maxdepth 1 -type f -name "fuzz_*" -perm -u+x | xargs -P "$(nproc)" -I{} bash -c '
    target=$(basename "$1"); name=${target#fuzz_}
    mkdir -p "$scratch/$name"
    # Flags of one target, one a line, in <name>.options beside its corpus.
    flags=()
    if [[ -f $root/fuzz/corpus/$name.options ]]; then mapfile -t flags <"$root/fuzz/corpus/$name.options"; fi
    if "$1" -max_total_time="$seconds" "${flags[@]}" -artifact_prefix="$scratch/$name-" "$scratch/$name" "$root/fuzz/corpus/$name" \
        >"$scratch/$name.log" 2>&1; then
      echo "fuzz $name: $(grep -E "DONE" "$scratch/$name.log" | tail -1 | tr -s " \t" " ")"
    else
      echo "fuzz $name FAILED:"; tail -40 "$scratch/$name.log"; exit 1
    fi' _ {}
fi

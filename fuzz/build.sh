#!/usr/bin/env bash
# Builds the libFuzzer targets (default into build-fuzz/) with clang, ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
# FUZZ_BUILD_DIR: where the targets are built (default build-fuzz).
build=${FUZZ_BUILD_DIR:-build-fuzz}
# JOBS limits the parallel jobs (default: the number of cores).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFELM_FUZZ=ON -DFELM_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
source fuzz/targets.sh
cmake --build "$build" -j"$jobs" --target "${FUZZ_TARGETS[@]/#/fuzz_}"

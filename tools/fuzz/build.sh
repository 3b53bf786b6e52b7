#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ with clang, ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFELM_FUZZ=ON -DFELM_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
source tools/fuzz/targets.sh
cmake --build build-fuzz -j"$jobs" --target "${FUZZ_TARGETS[@]/#/fuzz_}"

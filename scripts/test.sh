#!/usr/bin/env bash
# Installs what is missing, builds FELM twice (Release, and with ASan+UBSan)
# and runs every test in both builds, then gives every fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# JOBS limits the parallel jobs of the builds and of ctest (default: the
# number of cores).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
scripts/build.sh
(cd build && ctest --output-on-failure -j"$jobs")
scripts/build.sh sanitize
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j"$jobs")
# The fuzz targets: a short fixed number of executions each under ASan+UBSan.
tools/fuzz/smoke.sh
echo "All tests passed (Release and sanitizer builds, fuzz smoke run)."

#!/usr/bin/env bash
# Builds FELM into build/ (Release with the tests; with "programs" without
# them: felm, felmlist, felm-boardgen and the manual pages, all that
# "cmake --install build" installs) or, with "sanitize", into build-sanitize/ with
# AddressSanitizer and UndefinedBehaviorSanitizer, or, with "tsan", only the
# tests of the host seam, the lists, the web output and the list run into build-tsan/ with
# ThreadSanitizer. Any compiler
# warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS limits the parallel jobs (default: the number of cores).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case "${1:-}" in
  sanitize)
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DFELM_SANITIZE=ON -DFELM_TESTS=ON \
      -DFELM_WERROR=ON >/dev/null
    cmake --build build-sanitize -j"$jobs"
    ;;
  tsan)
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DFELM_TSAN=ON -DFELM_TESTS=ON \
      -DFELM_WERROR=ON >/dev/null
    cmake --build build-tsan -j"$jobs" --target felm_platform_tests felm_lists_tests felm_web_tests \
      felm_list_run_tests
    ;;
  programs)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFELM_TESTS=OFF -DFELM_WERROR=ON >/dev/null
    cmake --build build -j"$jobs"
    ;;
  *)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFELM_TESTS=ON -DFELM_WERROR=ON >/dev/null
    cmake --build build -j"$jobs"
    ;;
esac

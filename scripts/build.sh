#!/usr/bin/env bash
# Builds FELM into build/ (Release) or, with "sanitize", into build-sanitize/
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = sanitize ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DFELM_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j"$jobs"
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$jobs"
fi

#!/usr/bin/env bash
# Installs what is missing, builds FELM twice (Release, and with ASan+UBSan)
# and runs every test in both builds (the Release build's also with the
# clock moved ahead), runs the list writers' tests (the
# pipelined pass with its threads) under ThreadSanitizer, then gives every
# fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# JOBS limits the parallel jobs of the builds and of ctest (default: the
# number of cores).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
scripts/build.sh
(cd build && ctest --output-on-failure -j"$jobs")
# The same tests with the clock moved a year ahead and past the 32-bit
# time_t limit, so that a test tied to the day it was written fails on that
# day, not weeks later. Only the clock moves (NO_FAKE_STAT: the times of
# files stay those the disk gives); the tests labelled no-faketime break
# under faketime for reasons of its own.
# Both as offsets, so that the moved clock goes on ticking from one process
# to the next.
past_2038=$(($(date -d '2038-01-20 12:00:00' +%s) - $(date +%s)))
for offset in +365d "+$past_2038"; do
  echo "With the clock moved $offset (seconds unless marked): $(faketime -f "$offset" date)"
  (cd build && NO_FAKE_STAT=1 faketime -f "$offset" ctest --output-on-failure -j"$jobs" -LE no-faketime)
done
scripts/build.sh sanitize
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j"$jobs")
# The pipelined list pass, the web site's lanes and the worker crew: their
# threads under ThreadSanitizer, on the tests of the host seam, the lists,
# the web output and the list run only, so that the step stays short.
scripts/build.sh tsan
for tests in felm_platform_tests felm_lists_tests felm_web_tests felm_list_run_tests; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build-tsan/$tests" --gtest_brief=1
done
# The fuzz targets: a short fixed number of executions each under ASan+UBSan.
fuzz/smoke.sh
echo "All tests passed (Release and sanitizer builds, moved clocks, ThreadSanitizer run, fuzz smoke run)."

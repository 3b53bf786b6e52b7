#!/usr/bin/env bash
# Runs the fuzz targets in parallel for SECONDS (default 600) and prints,
# per target, the executions, the coverage reached and the findings.
#   fuzz/run.sh [seconds] [target...]     (default: every target)
# FUZZ_JOBS sets the worker processes per target (default: the cores shared
# out among the targets). The growing corpora are kept in
# $FUZZ_BUILD_DIR/corpus/<target>, findings in $FUZZ_BUILD_DIR/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
# FUZZ_BUILD_DIR: where the targets are built (default build-fuzz).
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${1:-600}
source fuzz/targets.sh
shift || true
(($# == 0)) || FUZZ_TARGETS=("$@")
fuzz/build.sh >/dev/null
cores=$(nproc 2>/dev/null || echo 2)
jobs=${FUZZ_JOBS:-$(( cores / ${#FUZZ_TARGETS[@]} > 0 ? cores / ${#FUZZ_TARGETS[@]} : 1 ))}
out="$build"/runs
mkdir -p "$out"
for t in "${FUZZ_TARGETS[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  # Fork mode keeps going after a finding, so one run reports them all.
  ("$build"/fuzz/fuzz_"$t" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
     -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -dict="fuzz/$t.dict" -artifact_prefix="$build/findings/$t/" \
     "$build/corpus/$t" "fuzz/corpus/$t" >"$out/$t.log" 2>&1 || true) &
done
wait
printf '%-14s %14s %8s %8s %9s\n' target executions cov ft findings
for t in "${FUZZ_TARGETS[@]}"; do
  # The last status line: "#<executions>: cov: <n> ft: <n> ..." in fork
  # mode, "#<executions> ... cov: <n> ft: <n>" otherwise.
  last=$(grep -E '^#[0-9]+' "$out/$t.log" | grep 'cov:' | tail -1 || true)
  execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$last")
  ft=$(sed -E 's/.*ft: ([0-9]+).*/\1/' <<<"$last")
  findings=$(find "$build/findings/$t" -type f | wc -l)
  printf '%-14s %14s %8s %8s %9s\n' "$t" "${execs:-0}" "${cov:-?}" "${ft:-?}" "$findings"
done

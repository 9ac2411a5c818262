#!/usr/bin/env bash
# Runs every fuzz target of a BROOKVALE_FUZZ build from its corpus for FUZZ_SECONDS (default 30)
# or FUZZ_RUNS executions, with libFuzzer's memory limits. New inputs go to a scratch directory,
# so the corpus in the repository changes only by hand. Stops at the first crash, sanitizer
# report or broken invariant, and says where the input that caused it was saved.
#   fuzz/run.sh BUILD_DIR [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [TARGET...]}" && pwd)"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(form_file_fuzz read_properties_fuzz dispatch_fuzz year_box_hit_test_fuzz store_font_fuzz
  widget_api_fuzz ui_loader_fuzz calendar_delegate_fuzz)
scratch="$(mktemp -d "${TMPDIR:-/tmp}/brookvale-fuzz.XXXXXX")"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export BROOKVALE_FUZZ_PENDING="${BROOKVALE_FUZZ_PENDING-$(tr -d ' \n' < "$root/fuzz/pending" 2>/dev/null || true)}"
limit=(-max_total_time="${FUZZ_SECONDS:-30}")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/new" "$scratch/$target/crash"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  echo "fuzz: $target"
  if ! "$build/fuzz/$target" "${limit[@]}" -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=4096 -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$scratch/$target/crash/" "${dict[@]}" ${FUZZ_ARGS:-} \
      "$scratch/$target/new" "$root/fuzz/corpus/$target" > "$scratch/$target/log" 2>&1; then
    tail -n 60 "$scratch/$target/log"
    echo "fuzz: $target failed; the input is in $scratch/$target/crash/" >&2
    exit 1
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$scratch/$target/log" | tr '\n' ' '
  echo
done
rm -rf "$scratch"

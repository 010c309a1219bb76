#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each of them for SECONDS seconds (default 30), all at once, on a copy of its seed corpus in
# tests/fuzz/. Exits non-zero when any target reports a finding; the input that caused it is
# left in fuzz-findings/.
#   ./scripts/fuzz.sh            # every target, 30 s each
#   ./scripts/fuzz.sh 600        # every target, ten minutes each
#   ./scripts/fuzz.sh 60 fuzz_main_input
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
VARDOLIN_FUZZ_DEPS=1 ./scripts/deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDOLIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build-fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p fuzz-findings
pids=()
for t in "${targets[@]}"; do
  seeds="tests/fuzz/${t#fuzz_}"
  mkdir -p "$work/$t/corpus" "$work/$t/run"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/$t/corpus/" 2>/dev/null || true
  (
    cd "$work/$t/run"
    "$OLDPWD/build-fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -dict="$OLDPWD/tests/fuzz/vardolin.dict" -artifact_prefix="$OLDPWD/fuzz-findings/$t-" \
      -print_final_stats=1 "$work/$t/corpus" >"$work/$t.log" 2>&1
  ) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E 'stat::number_of_executed_units|DONE' "$work/$t.log" | tr '\n' ' ')"
  else
    status=1
    echo "$t: FINDING"
    tail -40 "$work/$t.log"
  fi
done
[ "$status" = 0 ] && rmdir fuzz-findings 2>/dev/null || true
exit "$status"

#!/usr/bin/env bash
# Builds a Brownian-dynamics program in build/ and runs its shipped example in a folder of its
# own, where it leaves every file the run writes. Fails when the run does not reach its end.
#   ./scripts/run-brownian-example.sh        # vardolin-bd, examples/bd-reduced.dat in out-bd/
#   ./scripts/run-brownian-example.sh 1      # vardolin-bdphys, examples/bd-physical.dat in out-bdphys/
#   ./scripts/run-brownian-example.sh 2 ext  # vardolin-bd-ext, examples/bd-reduced-ext.dat in out-bd-ext/
#   ./scripts/run-brownian-example.sh 1 ext  # vardolin-bdphys-ext, examples/bd-physical-ext.dat in out-bdphys-ext/
set -euo pipefail
cd "$(dirname "$0")/.."
wm="${1:-2}"
ext="${2:-}"
case "$wm" in
  1) program=vardolin-bdphys example=bd-physical ;;
  2) program=vardolin-bd example=bd-reduced ;;
  *) echo "usage: $0 [1|2] [ext]" >&2; exit 2 ;;
esac
case "$ext" in
  "") ;;
  ext) program="$program-ext" example="$example-ext" ;;
  *) echo "usage: $0 [1|2] [ext]" >&2; exit 2 ;;
esac
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target "$program"
out="out-${program#vardolin-}"
rm -rf "$out" && mkdir -p "$out"
cp "examples/$example.dat" examples/bd-*.txt "$out/"
cd "$out"
echo "$example.dat" | "../build/$program" > screen.txt
grep -q "END OF INPUTFILE. END OF CALCULATIONS" screen.txt
echo "Brownian example $example.dat ($program): results"
sed -n '/Calculated properties are:/,$p' screen.txt

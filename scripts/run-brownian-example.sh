#!/usr/bin/env bash
# Builds the program in a Brownian-dynamics configuration (work mode 2, reduced quantities, by
# default; `./scripts/run-brownian-example.sh 1` for work mode 1, physical units) in build-wm<N>/
# and runs its shipped example (examples/bd-reduced.dat or examples/bd-physical.dat, with the
# data files it names) in the folder out-wm<N>/, where it leaves every file the run writes.
# Fails when the run does not reach its end.
set -euo pipefail
cd "$(dirname "$0")/.."
wm="${1:-2}"
case "$wm" in
  1) example=bd-physical ;;
  2) example=bd-reduced ;;
  *) echo "usage: $0 [1|2]" >&2; exit 2 ;;
esac
./scripts/deps.sh
cmake -S . -B "build-wm$wm" -DCMAKE_BUILD_TYPE=Release -DVARDOLIN_WORKMODE="$wm" -DVARDOLIN_TESTS=OFF \
  -DVARDOLIN_BENCH=OFF >/dev/null
cmake --build "build-wm$wm" -j"$(nproc)" --target vardolin
rm -rf "out-wm$wm" && mkdir -p "out-wm$wm"
cp "examples/$example.dat" "examples/$example"-*.txt "out-wm$wm/"
cd "out-wm$wm"
echo "$example.dat" | "../build-wm$wm/vardolin" > screen.txt
grep -q "END OF INPUTFILE. END OF CALCULATIONS" screen.txt
echo "Brownian example $example.dat (work mode $wm): results"
sed -n '/Calculated properties are:/,$p' screen.txt

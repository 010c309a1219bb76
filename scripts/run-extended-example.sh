#!/usr/bin/env bash
# Builds the program in its extended-options configuration (work mode 3, extended options on)
# in build-ext/ and runs the example case examples/chain-tabulated.dat, with its potentials
# file potens.txt, in the folder out-ext/, where it leaves every file the run writes (the
# hydrodynamic listing is fort.2). Fails when the run does not reach its end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build-ext -DCMAKE_BUILD_TYPE=Release -DVARDOLIN_EXTENDEDMODE=1 -DVARDOLIN_TESTS=OFF \
  -DVARDOLIN_BENCH=OFF >/dev/null
cmake --build build-ext -j"$(nproc)" --target vardolin
rm -rf out-ext && mkdir -p out-ext
cp examples/chain-tabulated.dat examples/potens.txt out-ext/
cd out-ext
echo chain-tabulated.dat | ../build-ext/vardolin > screen.txt
grep -q "END OF INPUTFILE. END OF CALCULATIONS" screen.txt
grep -q "Numeric potential for bond" screen.txt
grep -q "Calling TRV_D because INTER = 1" fort.2
echo "Extended-options example: summary file chaintab-val.txt (average, error per property):"
cat chaintab-val.txt

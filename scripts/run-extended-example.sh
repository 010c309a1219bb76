#!/usr/bin/env bash
# Builds the Monte Carlo program with the extended options (vardolin-ext, in build/) and runs
# the example case examples/chain-tabulated.dat, with its potentials file potens.txt, in the
# folder out-ext/, where it leaves every file the run writes (the hydrodynamic listing is
# fort.2). Fails when the run does not reach its end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vardolin-ext
rm -rf out-ext && mkdir -p out-ext
cp examples/chain-tabulated.dat examples/potens.txt out-ext/
cd out-ext
echo chain-tabulated.dat | ../build/vardolin-ext > screen.txt
grep -q "END OF INPUTFILE. END OF CALCULATIONS" screen.txt
grep -q "Numeric potential for bond" screen.txt
grep -q "Calling TRV_D because INTER = 1" fort.2
echo "Extended-options example: summary file chaintab-val.txt (average, error per property):"
cat chaintab-val.txt

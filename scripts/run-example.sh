#!/usr/bin/env bash
# Installs what the build needs if it is missing, builds the program in build/ and runs the
# example case examples/chain.dat (or the example named as the first argument) in the folder
# out/, where it leaves every file the run writes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vardolin
input="${1:-chain.dat}"
rm -rf out && mkdir -p out
cp "examples/$input" out/
cd out && echo "$input" | ../build/vardolin

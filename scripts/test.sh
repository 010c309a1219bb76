#!/usr/bin/env bash
# Installs what the build needs if it is missing, builds the program and runs its tests.
# Arguments are passed on to the configuration, e.g. ./scripts/test.sh -DVARDOLIN_WERROR=ON
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVARDOLIN_TESTS=ON "$@"
cmake --build build -j"$(nproc)"
cd build && ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Installs the build's packages on a Debian machine when any of them is missing.
set -euo pipefail
pkgs="cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libopenblas-dev liblapack-dev"
# The fuzzing build needs clang and its fuzzer and sanitizer run time.
[ "${VARDOLIN_FUZZ_DEPS:-0}" = 1 ] && pkgs="$pkgs clang libclang-rt-dev"
missing=""
for p in $pkgs; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq $missing >/dev/null

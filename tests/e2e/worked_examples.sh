#!/bin/sh
# The worked examples of the documents that are not cases of the program itself, run as the
# documents give them: the trajectory reader examples/read_trajectory.cpp on a Brownian run, the
# README's line that turns the final coordinates of a Monte Carlo run into the bead lines of the
# next case, and its line that runs several cases side by side.
# usage: worked_examples.sh SOURCE_DIR VARDOLIN VARDOLIN_BD READ_TRAJECTORY
set -eu
src=$1; mc=$2; bd=$3; reader=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*"; exit 1; }

# 1. A free-draining six-bead chain without flow: the reader's mean square end-to-end distance is
# the run's average, and the centre of mass diffuses with D = 1/6 (bead 1 diffuses one unit of
# length squared per unit of time; free beads: D of the chain is that of a bead over N).
cp "$src"/examples/bd-reduced.dat "$src"/examples/bd-reduced-mol.txt "$src"/examples/bd-reduced-init.txt .
sed -i '5s/.*/-/' bd-reduced.dat
printf '2\n0.0\n200.0\n101\n10\n0.01\n10\n0\n1\n4711\n0\n' > bd-reduced-sim.txt
echo bd-reduced.dat | "$bd" > screen.txt 2>&1 || fail "the Brownian run"
"$reader" bd-reduced-tra.txt 6 > reader.txt || fail "the reader"
[ "$(grep -c '^[12] ' reader.txt)" -eq 202 ] || fail "202 conformation lines expected"
run_r2=$(awk '/ 2 Averages  :/ { print $4 }' screen.txt)
awk -v run="$run_r2" '/^mean R2/ { m = $3 } END { d = m / run - 1; if (d < 0) d = -d; exit !(d < 0.005) }' reader.txt \
  || fail "mean R2 of the reader against the run's $run_r2: $(grep '^mean R2' reader.txt)"
awk '/^D / { d = $2 * 6 - 1; if (d < 0) d = -d; ok = d < 0.2 } END { exit !ok }' reader.txt \
  || fail "D against 1/6: $(grep '^D ' reader.txt)"

# 2. The final coordinates (cm) of a run of chain.dat become the beads (unit of length 1.0E-7 cm,
# radius 0.25) of the next case, which runs.
cp "$src"/examples/chain.dat .
echo chain.dat | "$mc" > mc.txt 2>&1 || fail "the Monte Carlo run"
line=$(grep '^awk -v L=1.0E-7 -v r=0.25 ' "$src"/README.md) || fail "no final-coordinates line in README.md"
eval "$line" || fail "the README line"
[ "$(wc -l < beads.txt)" -eq 10 ] || fail "10 bead lines expected"
awk 'NR == FNR { x[FNR] = $1; next } { d = $1 * 1e-7 - x[FNR]; if (d < 0) d = -d; if (d > 1e-6 * (x[FNR] < 0 ? -x[FNR] : x[FNR]) + 1e-13 || $4 != 0.25) bad = 1 } END { exit bad }' \
  finalcoorchain.dat beads.txt || fail "bead lines against finalcoorchain.dat"
{ head -n 10 chain.dat; cat beads.txt; tail -n +21 chain.dat; } | sed '1s/^chain /next  /' > next.dat
echo next.dat | "$mc" > next.txt 2>&1 || fail "the next case"
grep -q 'Initial coords. of bead no. 1' next.txt || fail "the next case's run"
# 3. The README's line that runs the cases of a folder side by side, one process each: two cases
# of chain.dat under their own generic names both give their averages.
mkdir side && cd side
ln -s "$mc" vardolin
for k in 1 2; do sed -e "1s/^chain /run$k  /" -e '4s/^20000 /2000  /' "$src"/examples/chain.dat > case$k.dat; done
line=$(grep "^  ls case\*.dat | xargs -P 8 " "$src"/README.md) || fail "no side-by-side line in README.md"
eval "$line" || fail "the side-by-side line"
for k in 1 2; do
  grep -q ' Averages  :' run$k-res.txt || fail "case $k of the side-by-side runs: $(tail -3 case$k.dat.out)"
done
echo "worked examples: ok"

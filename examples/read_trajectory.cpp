// A reader of the trajectory file of a Brownian-dynamics run without the extended options (a file
// of unformatted records), as an example for scripts of one's own: it prints every stored
// conformation's molecule, number, time, square end-to-end distance and centre of mass, then
// the mean square end-to-end distance of the stored conformations (the starting one of each
// molecule left out, as the averages of the run leave it out) and the translational diffusion
// coefficient from the displacement of the centre of mass between consecutive stored
// conformations, D = <|dr|^2> / (6 dt).
//
//   read_trajectory <trajectory file> <number of beads>
//
// Each record is a 4-byte little-endian byte count, the data and the count again. The heading
// records come first; then one record per stored conformation: the molecule (4-byte integer),
// the conformation (4-byte integer, 0 for the start of the molecule), the time (4-byte real)
// and x, y, z of bead 1, of bead 2, ... (4-byte reals), 12 + 12 N bytes. No heading record has
// that length, so the conformations are the records of that length at the end of the file.
// Times and coordinates are in the run's units of time and length (reduced quantities in both
// work modes: times the unit of length for cm in work mode 1).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: read_trajectory <trajectory file> <number of beads>\n";
        return 1;
    }
    const long n = std::atol(argv[2]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in || n < 1) {
        std::cerr << "read_trajectory: cannot read " << argv[1] << " for " << n << " beads\n";
        return 1;
    }
    std::vector<std::vector<char>> records;
    std::uint32_t count = 0, tail = 0;
    while (in.read(reinterpret_cast<char*>(&count), 4)) {
        std::vector<char> data(count);
        if (!in.read(data.data(), count) || !in.read(reinterpret_cast<char*>(&tail), 4) || tail != count) {
            std::cerr << "read_trajectory: a truncated record\n";
            return 1;
        }
        records.push_back(std::move(data));
    }
    const std::size_t bytes = 12 + 12 * static_cast<std::size_t>(n);
    std::size_t first = records.size();
    while (first > 0 && records[first - 1].size() == bytes) --first;

    double sum_r2 = 0, sum_dr2 = 0, dt = 0;
    long stored = 0, steps = 0;
    double last_cm[3] = {0, 0, 0};
    std::int32_t last_mol = 0;
    std::printf("molecule conformation time R2 xcm ycm zcm\n");
    for (std::size_t r = first; r < records.size(); ++r) {
        const char* p = records[r].data();
        std::int32_t mol = 0, conf = 0;
        float time = 0;
        std::memcpy(&mol, p, 4);
        std::memcpy(&conf, p + 4, 4);
        std::memcpy(&time, p + 8, 4);
        std::vector<float> x(3 * n);
        std::memcpy(x.data(), p + 12, 12 * n);
        double cm[3] = {0, 0, 0};
        for (long i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) cm[k] += x[3 * i + k] / static_cast<double>(n);
        double r2 = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = static_cast<double>(x[3 * (n - 1) + k]) - x[k];
            r2 += d * d;
        }
        std::printf("%d %d %.6g %.6g %.6g %.6g %.6g\n", mol, conf, time, r2, cm[0], cm[1], cm[2]);
        if (conf > 0) {
            sum_r2 += r2;
            ++stored;
        }
        if (conf > 0 && mol == last_mol) {
            for (int k = 0; k < 3; ++k) sum_dr2 += (cm[k] - last_cm[k]) * (cm[k] - last_cm[k]);
            ++steps;
            if (conf == 1) dt = time;  // the interval between stored conformations
        }
        last_mol = mol;
        std::memcpy(last_cm, cm, sizeof cm);
    }
    if (stored > 0) std::printf("mean R2 %.6g over %ld stored conformations\n", sum_r2 / stored, stored);
    if (steps > 0 && dt > 0) std::printf("D %.6g from %ld displacements over %.6g\n", sum_dr2 / steps / (6 * dt), steps, dt);
    return 0;
}

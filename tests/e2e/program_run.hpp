// Runs the program in-process with a redirected console, and writes Monte Carlo cases of a
// main input file.
#pragma once

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "properties/property_sets.hpp"
#include "records/records.hpp"
#include "run/program.hpp"
#include "runtime/fio.hpp"

namespace vardolin::testing {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the program from a fresh start of the records, answering the prompt with `keyboard`.
// `cores`: the cores of the hydrodynamics (hydropar.NTHREADS, 0: as many as OpenBLAS starts
// with), back to 0 after the run.
inline RunResult run_in_process(const std::string& keyboard, int workmode = 3, int extendedmode = 0, int propsmode = 3,
                                int cores = 0) {
    reset_records();
    hydropar.NTHREADS = cores;
    std::istringstream in(keyboard);
    std::ostringstream out;
    std::ostringstream err;
    fio::set_console(&in, &out, &err);
    const int status = run_program(workmode, extendedmode, propsmode);
    fio::set_console(nullptr, nullptr, nullptr);
    hydropar.NTHREADS = 0;
    return {status, out.str(), err.str()};
}

inline std::set<std::string> files_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> tokens_of(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream s(text);
    for (std::string t; s >> t;) tokens.push_back(t);
    return tokens;
}

// The numbers of a text, read one after another up to the first item that is not one.
inline std::vector<double> numbers_of(const std::string& text) {
    std::vector<double> v;
    std::istringstream s(text);
    for (double x; s >> x;) v.push_back(x);
    return v;
}

// The number of places where `what` starts in `text` (overlapping ones included).
inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

inline std::string padded(const std::string& s, std::size_t n) {
    return s.size() >= n ? s : s + std::string(n - s.size(), ' ');
}

// A Monte Carlo case of a main input file: a chain of beads along x joined by springs of
// type 2 (energy H/2 Q^2), no angles, dihedral angles or pairs, property mode 3.
struct ChainCase {
    std::string generic = "chain";
    std::string title = "Gaussian chain";
    int nmol = 2;
    long nsteps = 1000;
    int nconf = 10;
    int iseed = 4711;
    std::string unitl = "1.0E-7";
    std::string unite = "1.3805E-14";  // with TEMP 100 K the energy is in units of kT
    std::string deltamc = "0.2";
    std::vector<std::string> beads;  // "x y z radius" per bead
    std::string spring_h = "3.0";
    std::string temp = "100.0";
    std::string icase;       // the ICASE item, read only with the extended options
    std::string visc, molw;  // read with the extended options (and property mode 4)
    int propsmode = 3;

    std::string text() const {
        std::ostringstream s;
        s << generic << "      generic name\n"
          << title << "\n"
          << nmol << "      NMOL\n"
          << nsteps << "      NSTEPS\n"
          << nconf << "      NCONF\n";
        if (!icase.empty()) s << icase << "      ICASE\n";
        s << iseed << "      ISEED\n"
          << unitl << "      unit of length\n"
          << unite << "      unit of energy\n"
          << deltamc << "      DELTAMC\n"
          << beads.size() << "      N\n";
        for (const std::string& b : beads) s << b << "\n";
        s << beads.size() - 1 << "      NBOND\n";
        for (std::size_t i = 1; i < beads.size(); ++i) s << i << " " << i + 1 << " 2 " << spring_h << "\n";
        s << "0      NANGLES\n0      NTORS\n0      NNONBON\n"
          << temp << "      TEMP\n"
          << propsmode << "      property mode\n";
        if (!visc.empty()) s << visc << "      viscosity\n" << molw << "      molecular weight\n";
        return s.str();
    }
};

}  // namespace vardolin::testing

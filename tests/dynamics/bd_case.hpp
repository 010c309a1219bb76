// Brownian-dynamics cases for the tests: the files of a case in reduced quantities (work mode 2)
// or in physical units (work mode 1), written into the current directory.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace vardolin::testing {

// A simulation data file. Without the extended options it has no steps per block (as many as the
// steps between refreshes); with them `npasos` must be given.
struct SimData {
    std::string nmol = "0", tpre = "0.0", ttraj = "10.0", nconf = "11", nscreen = "10", deltat = "0.01", npadif = "10",
                inter = "1", iorder = "1", iseed = "4711", icdm = "0", npasos = "";
    std::string text() const {
        return nmol + "\n" + tpre + "\n" + ttraj + "\n" + nconf + "\n" + nscreen + "\n" + deltat + "\n" +
               (npasos.empty() ? "" : npasos + "\n") + npadif + "\n" + inter + "\n" + iorder + "\n" + iseed + "\n" +
               icdm + "\n";
    }
};

// A molecular file: title, beads, springs, valence angles, dihedral angles, pairs.
struct MolFile {
    std::string title = "Four beads";
    std::vector<std::string> radii = {"0.5", "0.5", "0.5", "0.5"};
    std::vector<std::string> springs = {"1 2 2 3.0", "2 3 2 3.0", "3 4 2 3.0"};
    std::vector<std::string> angles;
    std::vector<std::string> torsions;
    std::vector<std::string> pairs;
    std::string text() const {
        std::string s = title + "\n" + std::to_string(radii.size()) + "\n";
        for (const auto& r : radii) s += r + "\n";
        for (const auto* block : {&springs, &angles, &torsions, &pairs}) {
            s += std::to_string(block->size()) + "\n";
            for (const auto& l : *block) s += l + "\n";
        }
        return s;
    }
};

// A physical-unit case (work mode 1): five beads of radius 5e-8 cm at 20 C in a solvent of
// 0.01 poise, so that the unit of energy is 293 x 1.38e-16 = 4.0434e-14 erg, the unit of length
// 1e-7 cm and the unit of time 18.8496 x 0.01 x 5e-8 x 1e-14 / 4.0434e-14 = 2.3309096e-9 s. Every
// energy, force and length below is a round number in those units.
struct PhysCase {
    std::string temp = "20.0", visc = "0.01", molw = "1000.0";
    SimData sim{"0", "0.0", "2.3309096e-8", "10", "10", "2.3309096e-11", "10", "1", "1", "4711", "0"};
    MolFile mol{"Physical chain",
                {"5e-8", "5e-8", "5e-8", "5e-8", "5e-8"},
                {"1 2 1 4.0434 2e-7", "2 3 6 8.0868 1e-7 3e-7", "3 4 2 4.0434", "4 5 2 4.0434"},
                {"1 2 3 1 1.5 8.0868e-14"},
                {"1 2 3 4 1 0.3 4.0434e-14 8.0868e-14 0.0 0.0 1.21302e-13"},
                {"1 4 5 4.0434e-14 3e-7 6e-7", "2 4 1 0.0 0.0 5e-7", "1 5 7 4.0434e-7 5e-7"}};
    std::string init = "0 0 0\n1e-7 0 0\n2e-7 0 0\n2e-7 1e-7 0\n3e-7 1e-7 0\n";
    // Names as the main input file gives them; "-" for none.
    std::string flow_name = "flow.phys", elec_name = "-", wall_name = "-", spec_name = "spec.phys";
    std::string flow = "1\n2\n1.1654548e-8 1e8\n2.3309096e-8 -1e8\n";
    std::string spec = "1\n4 2 4.0434e-7\n0\n";

    std::string head(const std::string& log = "bd.log", const std::string& traj = "bd.tra") const {
        return log + "\n" + traj + "\nmol.phys\ninit.phys\n" + flow_name + "\n" + elec_name + "\n" + wall_name + "\n" +
               spec_name + "\nbrown.phys\n";
    }
    void write_files() const {
        TempDir::write_file("brown.phys", sim.text());
        TempDir::write_file("mol.phys", temp + "\n" + visc + "\n" + molw + "\n" + mol.text() + "-9\n");
        TempDir::write_file("init.phys", init);
        TempDir::write_file("flow.phys", flow);
        TempDir::write_file("spec.phys", spec);
    }
};

}  // namespace vardolin::testing

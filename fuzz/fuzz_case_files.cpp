// The readers of a case's three data files: the generated input is one of them (chosen by its
// first byte); the other two are those the shipped example produces, so that the reader under
// test meets consistent records.
#include "casefiles/channels.hpp"
#include "casefiles/readers.hpp"
#include "fuzz_support.hpp"
#include "run/initial.hpp"

namespace {

// The three case data files of the shipped example, written once by a run of it.
struct CaseFiles {
    std::string brown, molec, initc;
};

const CaseFiles& example_files() {
    static const CaseFiles files = [] {
        using namespace vardolin::fuzzing;
        fresh_start();
        std::string main_input = example("chain.dat");
        // Only the conversion is wanted: no molecule is run.
        run_main_input(main_input, 3, 0);
        auto slurp = [](const char* n) {
            std::ifstream in(n, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            return s.str();
        };
        return CaseFiles{slurp("brown001main.dat"), slurp("molec001main.dat"), slurp("initc001main.dat")};
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin;
    using namespace vardolin::fuzzing;
    if (size < 1) return 0;
    const CaseFiles& ex = example_files();
    const int which = data[0] % 3;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    fresh_start();
    write_file("brown", which == 0 ? text : std::string_view(ex.brown));
    write_file("molec", which == 1 ? text : std::string_view(ex.molec));
    write_file("initc", which == 2 ? text : std::string_view(ex.initc));
    run_as_program("", [] {
        using namespace vardolin::channel;
        mode.workmode = 3;
        fio::open(LOG, "log", fio::Status::unknown);
        fio::open(TRAJ, "tra", fio::Status::unknown, fio::Form::unformatted);
        fio::open(BROWN, "brown", fio::Status::old);
        readbrowdata(LOG, BROWN, TRAJ);
        fio::open(MOLEC, "molec", fio::Status::old);
        readmechdata(LOG, MOLEC, TRAJ);
        fio::open(INITC, "initc", fio::Status::old);
        for (int imol = 0; imol < 3; ++imol) {
            std::int32_t iflag = 0;
            initial(LOG, iflag, imol == 0);
        }
    });
    return 0;
}

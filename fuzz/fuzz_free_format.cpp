// The free-format reader: a generated file read record by record into every kind of item
// until its end or an input/output error.
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin;
    using namespace vardolin::fuzzing;
    fresh_start(false);
    write_file("list.txt", {reinterpret_cast<const char*>(data), size});
    run_as_program("", [] {
        fio::open(4, "list.txt", fio::Status::old);
        std::int32_t i = 0;
        std::int64_t l = 0;
        float x = 0, y = 0;
        FString<22> name;
        FString<30> title;
        float xs[4] = {};
        for (int rec = 0; rec < 1000; ++rec) {
            bool more = false;
            switch (rec % 4) {
                case 0: more = fio::read_list_eof(4, name, i); break;
                case 1: more = fio::read_list_eof(4, l, x, y); break;
                case 2: more = fio::read_list_eof(4, fio::arr(xs, 4)); break;
                default:
                    fio::read(4, "(A30)", title);
                    more = true;
                    break;
            }
            if (!more) break;
        }
    });
    return 0;
}

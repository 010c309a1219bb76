#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "records/records.hpp"
#include "rigidbody/threads.hpp"

using namespace vardolin;

// One BLAS thread below order 400, the whole budget from 400 on.
TEST(HydroThreads, BlasThreadsByOrder) {
    struct Case {
        int order, budget, threads;
    };
    for (const Case& c : {Case{3, 8, 1}, Case{300, 8, 1}, Case{399, 8, 1}, Case{400, 8, 8}, Case{900, 8, 8},
                          Case{900, 3, 3}, Case{3000, 8, 8}, Case{3000, 4, 4}, Case{3000, 1, 1}, Case{3000, 0, 1}})
        EXPECT_EQ(rigid::blas_threads_for_order(c.order, c.budget), c.threads) << c.order << " " << c.budget;
}

TEST(HydroThreads, BudgetFromTheRecordAndOneOnAWorker) {
    reset_records();
    hydropar.NTHREADS = 3;
    EXPECT_EQ(rigid::thread_budget(), 3);
    {
        const rigid::SingleThreaded one;
        EXPECT_EQ(rigid::thread_budget(), 1);
    }
    EXPECT_EQ(rigid::thread_budget(), 3);
    hydropar.NTHREADS = 0;
    EXPECT_GE(rigid::thread_budget(), 1);  // the library's own count
}

// Every task runs once, the helpers with the caller's floating-point state; after a threaded
// scope BLAS is back on one thread.
TEST(HydroThreads, ForkJoinAndBlasScope) {
    std::vector<int> runs(5, 0);
    std::vector<unsigned> states(5, 0);
    const unsigned caller = rigid::fp_state();
    rigid::set_fp_state(caller | 0x8040u);  // flush to zero and denormals are zero
    rigid::fork_join(5, [&](int t) {
        ++runs[t];
        states[t] = rigid::fp_state();
    });
    const unsigned expected = rigid::fp_state();
    rigid::set_fp_state(caller);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(runs[t], 1) << t;
        EXPECT_EQ(states[t], expected) << t;
    }
    {
        // With a BLAS library other than OpenBLAS the program leaves its threads alone.
        const rigid::BlasThreads four(4);
        EXPECT_EQ(rigid::blas_threads(), rigid::blas_thread_controls() ? 4 : 1);
    }
    EXPECT_EQ(rigid::blas_threads(), 1);
}

// A helper runs its task once with the caller's floating-point state, and the helper's end
// waits for the task: what the task wrote is there after it.
TEST(HydroThreads, HelperTaskEndsWithTheHelper) {
    const unsigned caller = rigid::fp_state();
    rigid::set_fp_state(caller | 0x8040u);  // flush to zero and denormals are zero
    const unsigned expected = rigid::fp_state();
    int runs = 0;
    unsigned state = 0;
    std::atomic<bool> go{false};
    auto task = [&] {
        rigid::spin_until([&] { return go.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++runs;
        state = rigid::fp_state();
    };
    {
        const rigid::Helper helper(task);
        go.store(true);
    }
    rigid::set_fp_state(caller);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(state, expected);
}

// The team runs every share once per call, the shares but the first on the team's own threads and
// with the caller's floating-point state, call after call, with fewer and more threads than
// before and with the team asleep between calls; a call made from another thread while one runs
// is served too (by threads of its own). The team's threads are made under the caller's first
// state and the calls run under another; the first share waits (for a few seconds at most) until
// the others have started, so that the caller takes none of them back while the team's threads
// wake.
TEST(HydroThreads, TeamRunsEveryShareOncePerCall) {
    const unsigned caller = rigid::fp_state();
    rigid::team_run(8, [](int) {});
    rigid::set_fp_state(caller | 0x8040u);  // flush to zero and denormals are zero
    const unsigned expected = rigid::fp_state();
    ASSERT_NE(expected, caller);
    const std::thread::id me = std::this_thread::get_id();
    for (const int n : {3, 7, 2, 7, 5}) {
        SCOPED_TRACE(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // past the team's spin
        std::vector<int> runs(8, 0);
        std::vector<unsigned> states(8, 0);
        std::vector<std::thread::id> threads(8);
        std::atomic<int> started{0};
        rigid::team_run(n, [&](int t) {
            ++runs[t];
            states[t] = rigid::fp_state();
            threads[t] = std::this_thread::get_id();
            if (t != 0) {
                started.fetch_add(1);
                return;
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            rigid::spin_until([&] { return started.load() == n - 1 || std::chrono::steady_clock::now() > until; });
        });
        for (int t = 0; t < 8; ++t) EXPECT_EQ(runs[t], t < n ? 1 : 0) << t;
        for (int t = 0; t < n; ++t) EXPECT_EQ(states[t], expected) << t;
        EXPECT_EQ(threads[0], me);
        for (int t = 1; t < n; ++t) EXPECT_NE(threads[t], me) << t;
    }
    rigid::set_fp_state(caller);

    std::atomic<int> outer{0}, inner{0};
    std::atomic<bool> inside{false}, served{false};
    std::thread other([&] {
        rigid::spin_until([&] { return inside.load(); });
        rigid::team_run(4, [&](int) { ++inner; });
        served.store(true);
    });
    rigid::team_run(3, [&](int t) {
        ++outer;
        if (t == 0) {
            inside.store(true);
            rigid::spin_until([&] { return served.load(); });
        }
    });
    other.join();
    EXPECT_EQ(outer.load(), 3);
    EXPECT_EQ(inner.load(), 4);
}

// Hydrodynamics of the stored conformations computed ahead, on worker threads, while the main
// thread samples the next ones. The results are taken in the order of the conformations, by
// the same property step that would otherwise compute them, so the averages and every file
// come out as from the run that computes them one by one with one BLAS thread.
//
// A worker runs only the rigid-body method, each on one BLAS thread, with its own per-thread
// rigid-body records and work arrays, and with transfers refused: a conformation whose method
// would write anything (a notice, a listing) or stop the run is computed again by the main
// thread in its turn, where its notice or its stop comes in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "properties/kernels.hpp"
#include "records/rigidbody_records.hpp"
#include "rigidbody/threads.hpp"

namespace vardolin {

// Workers for the concurrent hydrodynamics of the current case, 0 where its conformations must
// be taken one by one: only property mode 4 with the volume-corrected method (calculation type
// 12) on a model that fits the work arrays, with more than one core (rigid::thread_budget).
// Every other method and property mode (whose routines may write listings or keep state from
// one conformation to the next) runs sequentially.
int concurrent_hydro_workers();

class HydroAhead {
  public:
    explicit HydroAhead(int workers);
    ~HydroAhead();
    HydroAhead(const HydroAhead&) = delete;
    HydroAhead& operator=(const HydroAhead&) = delete;

    // Conformations that may wait for their turn at once (twice the workers).
    int capacity() const { return capacity_; }
    int pending() const { return static_cast<int>(order_.size()); }

    // Starts the hydrodynamics of the conformation now in pos; pending() < capacity().
    void submit();

    // For the life of a Turn, the next trarotvi on this thread takes the result of the oldest
    // pending conformation (waited for), or computes it itself where the worker could not.
    class Turn {
      public:
        struct Job;  // one conformation's inputs and, once done, its results
        Turn(Turn&& other) noexcept;
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

      private:
        friend class HydroAhead;
        explicit Turn(std::shared_ptr<Job> job);
        std::shared_ptr<Job> job_;
    };
    // Each result a worker completed counts in hydropar.NAHEAD.
    [[nodiscard]] Turn next();

  private:
    using Job = Turn::Job;
    void work();

    int capacity_;
    rigid::SingleThreaded one_thread_;        // the main thread's own fallbacks: one BLAS thread too
    std::deque<std::shared_ptr<Job>> order_;  // pending, oldest first (main thread only)
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Job>> todo_;  // not yet started
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

// In trarotvi: true when the result of the current conformation was computed ahead and is now
// in the rigid-body records of this thread; false when the caller must compute it.
bool take_hydro_ahead();

}  // namespace vardolin

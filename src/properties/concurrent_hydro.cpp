#include "properties/concurrent_hydro.hpp"

#include <exception>
#include <memory>

#include "properties/hydrodynamics.hpp"
#include "properties/property_sets.hpp"
#include "records/properties_records.hpp"
#include "records/run_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

struct HydroAhead::Turn::Job {
    int N = 0;
    HydCoords X;
    HydRadii E;
    bool done = false;  // under the pool's mutex
    bool ok = false;    // the worker completed the method without a transfer or a stop
    rigid_results_t out{};
};

namespace {

// The job whose result the next trarotvi on this thread takes (null: none).
thread_local HydroAhead::Turn::Job* current = nullptr;

// The method as trarotvi runs it for calculation type 12, with transfers refused: any notice,
// listing or stop leaves ok false.
void compute(HydroAhead::Turn::Job& job) {
    // The volume-corrected method keeps its supermatrix in a work matrix of its own and never
    // touches B: left uninitialised, its pages are never faulted in.
    thread_local std::unique_ptr<float[]> B;
    thread_local std::size_t capacity = 0;
    const std::size_t words = packed_size(3 * job.N);
    if (capacity < words) {
        B = std::make_unique_for_overwrite<float[]>(words);
        capacity = words;
    }
    const fio::RefuseTransfers quiet;
    try {
        hydroadv(2, 0, NDIMHYD, job.N, job.X.data(), job.E.data(), static_cast<int>(capacity), B.get());
        job.out = take_rigid_results();
        job.ok = true;
    } catch (...) {
        job.ok = false;
    }
}

}  // namespace

int concurrent_hydro_workers() {
    if (mode.propsmode != 4 || codeprop.ICODE(22) != 12) return 0;
    if (pos.N < 1 || pos.N > NDIMHYD) return 0;
    const int budget = rigid::thread_budget();
    return budget > 1 ? budget : 0;
}

HydroAhead::HydroAhead(int workers) : capacity_(2 * workers) {
    const unsigned fp = rigid::fp_state();
    workers_.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w)
        workers_.emplace_back([this, fp] {
            rigid::set_fp_state(fp);
            work();
        });
}

HydroAhead::~HydroAhead() {
    {
        const std::lock_guard lock(m_);
        closing_ = true;
        todo_.clear();  // a run that stops early needs none of them
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
}

void HydroAhead::work() {
    const rigid::SingleThreaded one;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_);
            wake_.wait(lock, [this] { return closing_ || !todo_.empty(); });
            if (todo_.empty()) return;
            job = std::move(todo_.front());
            todo_.pop_front();
        }
        compute(*job);
        {
            const std::lock_guard lock(m_);
            job->done = true;
        }
        done_.notify_all();
    }
}

void HydroAhead::submit() {
    auto job = std::make_shared<Job>();
    job->N = pos.N;
    {
        const WholeMolecule whole;
        brotohyd(pos.N, job->X, job->E);
    }
    order_.push_back(job);
    {
        const std::lock_guard lock(m_);
        todo_.push_back(std::move(job));
    }
    wake_.notify_one();
}

HydroAhead::Turn HydroAhead::next() {
    std::shared_ptr<Job> job = std::move(order_.front());
    order_.pop_front();
    {
        std::unique_lock lock(m_);
        done_.wait(lock, [&job] { return job->done; });
    }
    if (job->ok) ++hydropar.NAHEAD;
    return Turn(std::move(job));
}

HydroAhead::Turn::Turn(std::shared_ptr<Job> job) : job_(std::move(job)) { current = job_.get(); }
HydroAhead::Turn::Turn(Turn&& from) noexcept : job_(std::move(from.job_)) {}
HydroAhead::Turn::~Turn() {
    if (job_ && current == job_.get()) current = nullptr;
}

bool take_hydro_ahead() {
    HydroAhead::Turn::Job* job = current;
    current = nullptr;  // one conformation, one call
    if (job == nullptr || !job->ok) return false;
    put_rigid_results(job->out);
    return true;
}

}  // namespace vardolin

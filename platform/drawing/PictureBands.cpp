#include "platform/drawing/PictureBands.h"

#include "platform/system/PoolThreads.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

namespace platform::drawing {

namespace {

// Past sixteen threads a frame's bands are too thin to pay for their set-up.
constexpr int kMostThreads = 16;

thread_local bool t_inBand = false;

// A frame calls on the pool several times a few hundred microseconds apart
// (the background, the walk, the bands, the copy). A thread that sleeps
// between them gives its core up, and on a busy machine waits a whole
// time slice of another process to get one back, while the others wait
// for its band: the threads watch for the next call a while before they
// sleep, and the caller for its last bands.
constexpr auto kWatch = std::chrono::milliseconds(2);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// How many processors the process may run on.
int Processors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Calls done() until it answers true or the watch is over; its last answer.
// More threads than processors would watch on the cores the others need.
template <class Done> bool Watch(bool watching, Done done) {
    if (!watching) return done();
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int turn = 1;; ++turn) {
        if (done()) return true;
        Pause();
        // The clock read now and then only: it costs more than a look.
        if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) return done();
    }
}

class BandPool {
public:
    BandPool() {
        const int threads = std::clamp(PoolThreads(), 1, kMostThreads);
        m_watching = threads <= Processors();
        for (int i = 1; i < threads; ++i)
            m_workers.emplace_back([this] { Work(); });
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_posted.store(~std::uint64_t{0}, std::memory_order_release);
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }
    int Threads() const { return static_cast<int>(m_workers.size()) + 1; }

    void Run(int first, int last, int least, const std::function<void(int, int)>& draw) {
        // One caller at a time: a second waits for the first's bands.
        std::lock_guard<std::mutex> running(m_running);
        // Twice as many bands as threads, so that a thread slowed by the
        // machine's other work leaves its second band to the others.
        const int rows = last - first;
        Job job{&draw, first, rows, std::max(1, std::min(rows / std::max(least, 1), 2 * Threads())), 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job.generation = ++m_generation;
            m_job = job;
            m_left = job.bands;
            m_unfinished.store(job.bands, std::memory_order_relaxed);
            m_error = nullptr;
            m_next.store(job.generation << 32);
            m_posted.store(job.generation, std::memory_order_release);
        }
        m_wake.notify_all();
        TakeBands(job);
        Watch(m_watching, [this] { return m_unfinished.load(std::memory_order_acquire) == 0; });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_left == 0; });
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    }

private:
    struct Job {
        const std::function<void(int, int)>* draw;
        int first, rows, bands;
        std::uint64_t generation;
    };
    void Work() {
        std::uint64_t seen = 0;
        for (;;) {
            Job job{};
            Watch(m_watching, [&] { return m_posted.load(std::memory_order_acquire) != seen; });
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
                if (m_stopping) return;
                seen = m_generation;
                job = m_job;
            }
            TakeBands(job);
        }
    }
    // The bands of that job not yet taken; a thread late for a job finds
    // its counter gone to the next one and takes nothing.
    void TakeBands(const Job& job) {
        t_inBand = true;
        for (;;) {
            std::uint64_t next = m_next.load();
            int band = -1;
            while ((next >> 32) == job.generation && static_cast<int>(next & 0xFFFFFFFFu) < job.bands) {
                if (m_next.compare_exchange_weak(next, next + 1)) {
                    band = static_cast<int>(next & 0xFFFFFFFFu);
                    break;
                }
            }
            if (band < 0) break;
            const int top = job.first + static_cast<int>(static_cast<long long>(job.rows) * band / job.bands);
            const int bottom =
                job.first + static_cast<int>(static_cast<long long>(job.rows) * (band + 1) / job.bands);
            std::exception_ptr error;
            try {
                (*job.draw)(top, bottom);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (error && !m_error) m_error = error;
            m_unfinished.fetch_sub(1, std::memory_order_release);
            if (--m_left == 0) m_done.notify_all();
        }
        t_inBand = false;
    }

    std::vector<std::thread> m_workers;
    std::mutex m_running, m_mutex;
    std::condition_variable m_wake, m_done;
    bool m_stopping = false;
    std::uint64_t m_generation = 0;
    // What the threads watch without the lock: the last job's generation
    // (all ones once stopping), and its bands not yet drawn.
    std::atomic<std::uint64_t> m_posted{0};
    std::atomic<int> m_unfinished{0};
    bool m_watching = false;
    Job m_job{};
    std::atomic<std::uint64_t> m_next{0};
    int m_left = 0;
    std::exception_ptr m_error;
};

BandPool& Pool() {
    // Kept to the end of the process: its threads may still be asked for
    // by what other static objects draw as they go.
    static BandPool* pool = new BandPool;
    return *pool;
}

} // namespace

int BandThreads() {
    return Pool().Threads();
}

bool InBand() {
    return t_inBand;
}

void DrawInBands(int first, int last, int least, const std::function<void(int top, int bottom)>& draw) {
    if (last <= first) return;
    if (t_inBand || Pool().Threads() == 1) return draw(first, last);
    Pool().Run(first, last, least, draw);
}

PictureRows::PictureRows(QImage& picture)
    : m_bits(picture.bits()), m_width(picture.width()), m_height(picture.height()),
      m_stride(picture.bytesPerLine()), m_format(picture.format()) {}

QImage PictureRows::Rows(int top, int bottom) const {
    top = std::clamp(top, 0, m_height), bottom = std::clamp(bottom, top, m_height);
    return QImage(m_bits + static_cast<qsizetype>(top) * m_stride, m_width, bottom - top, m_stride, m_format);
}

} // namespace platform::drawing

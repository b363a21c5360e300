// Independent jobs run on several threads, their results taken on the calling thread in the
// jobs' order, each as soon as it and every job before it are done: the output of a batch
// appears as if its files had run one after the other.
//
//     dsmplay::run_in_order<std::string>(
//         files.size(), jobs, [&](size_t i) { return describe(files[i]); },
//         [&](size_t i, std::string text) { std::cout << text; }, [&] { bar.redraw(); },
//         [] { return host::interruption() != 0; });
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dsmplay {

// Runs `work(i)` for i from 0 to count - 1 on `jobs` threads (at least one) and hands each
// result to `take(i, result)` in order of i. `waiting` runs on the calling thread while it
// waits, every tenth of a second or so. Once `stop()` holds no further job starts; the results
// of the jobs before the first one not run are still taken.
template <typename Result>
void run_in_order(size_t count, unsigned jobs, const std::function<Result(size_t)>& work,
                  const std::function<void(size_t, Result)>& take,
                  const std::function<void()>& waiting, const std::function<bool()>& stop) {
    std::vector<std::optional<Result>> results(count);
    std::vector<bool> skipped(count, false);
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<size_t> next{0};

    auto worker = [&] {
        for (;;) {
            const size_t i = next++;
            if (i >= count) {
                break;
            }
            if (stop()) {
                std::lock_guard hold(lock);
                skipped[i] = true;
                changed.notify_all();
                continue;
            }
            Result result = work(i);
            std::lock_guard hold(lock);
            results[i] = std::move(result);
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = std::clamp<size_t>(jobs, 1, std::max<size_t>(count, 1)); t != 0; --t) {
        threads.emplace_back(worker);
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock hold(lock);
        while (!results[i] && !skipped[i]) {
            if (changed.wait_for(hold, std::chrono::milliseconds(100)) == std::cv_status::timeout) {
                hold.unlock();
                waiting();
                hold.lock();
            }
        }
        if (skipped[i]) {
            break;
        }
        Result result = std::move(*results[i]);
        results[i].reset();
        hold.unlock();
        take(i, std::move(result));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace dsmplay

// One form of a job timed beside its floor (the least work the same job needs) in the same
// loop, for the page benchmarks: each side's mean time in microseconds ("<name>_us",
// "floor_us"), their ratio and the form against a 16.7 ms frame.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace bench {

// Runs form then floor once per iteration; before, when given, runs first and untimed.
inline void TimeBesideFloor(benchmark::State& state, const std::string& name,
                            const std::function<void()>& form, const std::function<void()>& floor,
                            const std::function<void()>& before = nullptr) {
    using Clock = std::chrono::steady_clock;
    const auto ns = [](Clock::time_point start) {
        return static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    };
    double formNs = 0;
    double floorNs = 0;
    for (auto _ : state) {
        if (before) before();
        auto start = Clock::now();
        form();
        formNs += ns(start);
        start = Clock::now();
        floor();
        floorNs += ns(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters[name + "_us"] = formNs / n / 1000.0;
    state.counters["floor_us"] = floorNs / n / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? formNs / floorNs : 0.0;
    state.counters["of_frame"] = formNs / n / 16.7e6;
}

}  // namespace bench

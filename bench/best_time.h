// best_time.h: the benchmarks' summaries compare the best run of each benchmark. On a machine
// shared with other work the best of several repetitions is the steadiest measure of the work.
//
//   Best(benchmark::RegisterBenchmark("ClearView", Clear));   // adds the "best" statistic
//   BestTimeRecorder recorder;
//   benchmark::RunSpecifiedBenchmarks(&recorder);
//   recorder.seconds["ClearView"]                              // best time per iteration, seconds
#ifndef ZELVO_BENCH_BEST_TIME_H
#define ZELVO_BENCH_BEST_TIME_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's best time per iteration (or its only time, without repetitions).
class BestTimeRecorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double time = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && !seconds.count(run.run_name.str())) seconds[run.run_name.str()] = time;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "best") seconds[run.run_name.str()] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// The best of the repetitions, beside their mean and median.
inline void Best(benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics("best", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

#endif

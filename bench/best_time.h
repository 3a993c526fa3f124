// best_time.h: the benchmarks' summaries compare the best run of each benchmark. On a machine
// shared with other work the best of several repetitions is the steadiest measure of the work.
//
//   Best(benchmark::RegisterBenchmark("ClearView", Clear));   // adds the "best" statistic
//   InitializeRepeated(argc, argv, "0.2");                     // 7 interleaved runs by default
//   BestTimeRecorder recorder;
//   benchmark::RunSpecifiedBenchmarks(&recorder);
//   recorder.seconds["ClearView"]                              // best time per iteration, seconds
#ifndef ZELVO_BENCH_BEST_TIME_H
#define ZELVO_BENCH_BEST_TIME_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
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

// benchmark::Initialize with the machine's other work in mind: unless the command line gives its
// own repetitions, every benchmark runs 7 times, interleaved at random with the others, and only
// the aggregates are reported. minTime ("0.2", seconds per run) is added with them when given.
inline void InitializeRepeated(int argc, char** argv, const char* minTime = nullptr)
{
    static std::string minTimeFlag;
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> arguments(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || strstr(argv[i], "repetitions") != nullptr;
    if (!given) {
        arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates});
        if (minTime) {
            minTimeFlag = std::string("--benchmark_min_time=") + minTime;
            arguments.insert(arguments.begin() + 4, minTimeFlag.data());
        }
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
}

#endif

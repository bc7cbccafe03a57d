// A benchmark case that stops with an error fails its program, so that the tests' one run of
// each benchmark program sees it; a case the host cannot run (no display driver, no reference
// codec) is a skip and does not.
#include "bench/ratio_report.h"

#include <gtest/gtest.h>

namespace {

void BM_Broken(benchmark::State& state) {
    for (auto _ : state) state.SkipWithError("broken");
}

void BM_NotHere(benchmark::State& state) {
    for (auto _ : state) bench::skipOnThisHost(state, "no display");
}

void BM_Works(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}

TEST(RatioReport, ACaseThatFailsFailsTheProgramAndTheHostsSkipsDoNot) {
    benchmark::RegisterBenchmark("report/broken", BM_Broken);
    benchmark::RegisterBenchmark("report/not_here", BM_NotHere);
    benchmark::RegisterBenchmark("report/works", BM_Works);
    const struct {
        const char* filter;
        bool passes;
    } cases[] = {
        {"report/works", true},
        {"report/(works|not_here)", true},
        {"report/broken", false},
        {"report/.*", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        std::string filter = std::string("--benchmark_filter=") + c.filter;
        std::string minTime = "--benchmark_min_time=0.001";
        char program[] = "bench_test";
        char* argv[] = {program, filter.data(), minTime.data(), nullptr};
        bench::RatioReporter reporter;
        EXPECT_EQ(bench::runBenchmarks(3, argv, reporter), c.passes);
    }
}

}  // namespace

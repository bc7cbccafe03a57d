// A benchmark case that stops with an error fails its program, so that the tests' one run of
// each benchmark program sees it; a case the host cannot run (no display driver, no reference
// codec) is a skip and does not, and is printed as one.
#include "bench/ratio_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
        bool printsSkip;   // "SKIPPED: 'not on this host: no display'"
        bool printsError;  // "ERROR OCCURRED: 'broken'"
    } cases[] = {
        {"report/works", true, false, false},
        {"report/(works|not_here)", true, true, false},
        {"report/broken", false, false, true},
        {"report/.*", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        std::string filter = std::string("--benchmark_filter=") + c.filter;
        std::string minTime = "--benchmark_min_time=0.001";
        char program[] = "bench_test";
        char* argv[] = {program, filter.data(), minTime.data(), nullptr};
        bench::RatioReporter reporter;
        std::ostringstream printed;
        reporter.SetOutputStream(&printed);
        EXPECT_EQ(bench::runBenchmarks(3, argv, reporter), c.passes);
        std::string text = printed.str();
        EXPECT_EQ(text.find("SKIPPED: 'not on this host: no display'") != std::string::npos, c.printsSkip) << text;
        EXPECT_EQ(text.find("ERROR OCCURRED: 'broken'") != std::string::npos, c.printsError) << text;
        EXPECT_EQ(text.find("ERROR OCCURRED: 'not on this host"), std::string::npos) << text;
    }
}

}  // namespace

// A null met again and again at one place through the runtime's checks, as a damaged level meets
// one a frame: reported once ("NullPointer at" the place), then each meeting costs the look-up of
// its place among those reported. Next to each, the same check passing on an object: the least
// the check costs.
// - int_read/ours: JArray::getInt of a null array; int_read/non_null: of element 0 of an int array.
// - null_reported/ours: lib::isNullReported of null; null_reported/non_null: of an object.
// The closing table gives the ratio non_null / ours (1: a null met again costs what a passing check
// does).
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/util/library_support.h"

namespace {

Object* g_object = nullptr;

// One runtime for the whole program, whose one root holds an int array of one element: each place
// is reported once.
struct Runtime {
    Runtime() {
        mrc::ApplicationImpl::getInstance()->initRuntime(false, 1u << 20, 1u << 20);
        mrc::ApplicationImpl::getApplication()->staticClass->addRoot(&g_object);
        g_object = mrc::ApplicationImpl::getApplication()->objectManager->newIntArray(1);
    }
    ~Runtime() {
        g_object = nullptr;
        mrc::ApplicationImpl::getInstance()->shutdownRuntime();
    }
};

// Each read at one place of this function, whichever the array.
void readInts(benchmark::State& state, JArray* array) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(array);
        benchmark::DoNotOptimize(JArray::getInt(array, 0));
    }
}

void checkObjects(benchmark::State& state, const Object* object) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(mrc::lib::isNullReported(object));
    }
}

void BM_IntReadNull(benchmark::State& state) { readInts(state, nullptr); }
void BM_IntReadNonNull(benchmark::State& state) { readInts(state, static_cast<JArray*>(g_object)); }
void BM_NullReportedNull(benchmark::State& state) { checkObjects(state, nullptr); }
void BM_NullReportedNonNull(benchmark::State& state) { checkObjects(state, g_object); }

BENCHMARK(BM_IntReadNull)->Name("int_read/ours")->MinTime(bench::minTime(0.5));
BENCHMARK(BM_IntReadNonNull)->Name("int_read/non_null")->MinTime(bench::minTime(0.5));
BENCHMARK(BM_NullReportedNull)->Name("null_reported/ours")->MinTime(bench::minTime(0.5));
BENCHMARK(BM_NullReportedNonNull)->Name("null_reported/non_null")->MinTime(bench::minTime(0.5));

}  // namespace

int main(int argc, char** argv) {
    Runtime runtime;
    return bench::runWithRatios(argc, argv);
}

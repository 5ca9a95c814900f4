// Reading a stored document's text: a list of small objects, the shape that was once quadratic,
// up to the defaults file's size limit.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/FileDefaults.h"
#include "platform/core/StrictJson.h"

namespace {

using namespace quill;

// {"list": [{"k": 0}, {"k": 1}, ...]} with the given number of objects.
std::string listOfObjects(std::int64_t count) {
    std::string text = "{\"list\": [";
    for (std::int64_t i = 0; i < count; ++i) text += (i ? ", {\"k\": " : "{\"k\": ") + std::to_string(i) + "}";
    return text + "]}";
}

void BM_StrictJsonParseListOfObjects(benchmark::State& state) {
    const std::string text = listOfObjects(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StrictJson::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StrictJsonParseListOfObjects)->Arg(1'000)->Arg(10'000)->Arg(70'000)->Unit(benchmark::kMillisecond);

void BM_FileDefaultsDecodeNearTheLimit(benchmark::State& state) {
    std::string text = listOfObjects(70'000);
    text.insert(text.size() - 1,
                ", \"pad\": \"" + std::string(FileDefaults::kMaxFileSize - text.size() - 16, 'p') + "\"");
    for (auto _ : state) benchmark::DoNotOptimize(FileDefaults::decode(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FileDefaultsDecodeNearTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace

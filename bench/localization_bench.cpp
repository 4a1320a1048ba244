// Texts are looked up every frame (screens re-read them so a language switch shows at
// once): the cost of reading a language file and of one lookup with its placeholders.
#include <benchmark/benchmark.h>

#include <string>

#include "app/ini_reader.h"
#include "platform/stream.h"

namespace {

std::string EnglishText() {
    std::string text;
    ReadFile(std::string(BILGEWIND_TEST_ROOT) + "/lang/english.lang", text);
    return text;
}

void BM_ParseLanguageFile(benchmark::State& state) {
    const std::string text = EnglishText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TUtilIniReader::Parse(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseLanguageFile)->Unit(benchmark::kMicrosecond);

void BM_LookupWithPlaceholders(benchmark::State& state) {
    const auto reader = TUtilIniReader::Parse(EnglishText());
    int moves = 0;
    for (auto _ : state) {
        std::string text =
            reader->getKey("dialogs", "parMoves").Assign("par", 12).Assign("moves", ++moves).str();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LookupWithPlaceholders);

}  // namespace

// The numerology core over every date the three pickers can produce.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numerology/magic_number.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace {

constexpr std::int32_t kDays = 31;
constexpr std::int32_t kMonths = 12;
constexpr std::int32_t kFirstYear = 1900;
constexpr std::int32_t kLastYear = 2050;

// The year picker's 151 item texts, as the click handler reads them.
const std::vector<std::u16string>& YearTexts() {
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> all;
        for (std::int32_t year = kFirstYear; year <= kLastYear; ++year) all.push_back(platform::ToUtf16(std::to_string(year)));
        return all;
    }();
    return texts;
}

// One iteration: all 31 x 12 x 151 dates.
void BM_MagicNumber_AllDates(benchmark::State& state) {
    const auto& years = YearTexts();
    for (auto _ : state) {
        for (const auto& year : years)
            for (std::int32_t month = 0; month < kMonths; ++month)
                for (std::int32_t day = 0; day < kDays; ++day)
                    benchmark::DoNotOptimize(numerology::MagicNumber(day, month, year));
    }
    state.SetItemsProcessed(state.iterations() * kDays * kMonths * static_cast<std::int64_t>(years.size()));
}
BENCHMARK(BM_MagicNumber_AllDates);

// The path of a click with nothing selected: the conversion of the empty year text throws.
void BM_MagicNumber_NoYear(benchmark::State& state) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(numerology::MagicNumber(-1, -1, u""));
        } catch (const platform::EConvertError& error) {
            benchmark::DoNotOptimize(&error);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagicNumber_NoYear);

void BM_StrToInt_Years(benchmark::State& state) {
    const auto& years = YearTexts();
    for (auto _ : state) {
        for (const auto& year : years) benchmark::DoNotOptimize(platform::StrToInt(year));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(years.size()));
}
BENCHMARK(BM_StrToInt_Years);

}  // namespace

BENCHMARK_MAIN();

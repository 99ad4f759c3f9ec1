// The pickers' completion rule over their real lists: every item typed letter by letter, and a miss.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/rules/completion.h"
#include "testsupport/item_lists.h"

namespace {

// One iteration types every item of the list in full, one character at a time.
void TypeEveryItem(benchmark::State& state, const std::vector<std::u16string>& items) {
    std::int64_t calls = 0;
    for (const auto& item : items) calls += static_cast<std::int64_t>(item.size());
    for (auto _ : state) {
        for (const auto& item : items) {
            const std::u16string_view text(item);
            for (std::size_t typed = 0; typed < text.size(); ++typed)
                benchmark::DoNotOptimize(platform::CompleteTyping(items, text.substr(0, typed), text.substr(typed, 1)));
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
}

void BM_Completion_Years(benchmark::State& state) { TypeEveryItem(state, NumberItems(1900, 2050)); }
BENCHMARK(BM_Completion_Years);

void BM_Completion_Months(benchmark::State& state) { TypeEveryItem(state, kMonthItems); }
BENCHMARK(BM_Completion_Months);

// A character that no year begins with: the whole list is searched in vain.
void BM_Completion_YearMiss(benchmark::State& state) {
    const std::vector<std::u16string> items = NumberItems(1900, 2050);
    for (auto _ : state) benchmark::DoNotOptimize(platform::CompleteTyping(items, u"", u"x"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Completion_YearMiss);

}  // namespace

BENCHMARK_MAIN();

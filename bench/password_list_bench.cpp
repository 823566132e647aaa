// Figures for the list and the report: throughput of the random characters, the time of the
// two batches the tool is measured by, and the peak memory of the largest one.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "generation/character_mapping.h"
#include "generation/password_kinds.h"
#include "generation/password_list_builder.h"
#include "generation/password_policy.h"
#include "generation/password_stream.h"
#include "report/clock.h"
#include "report/generate_report.h"

namespace qinghe {
namespace {

const PasswordKind& kindNamed(std::string_view asciiName) {
  for (const auto& kind : passwordKinds()) {
    if (kind.asciiName == asciiName) {
      return kind;
    }
  }
  std::abort();
}

void BM_RandomCharacters(benchmark::State& state) {
  SecureRandomSource source;
  const PasswordKind& kind = kindNamed("digits+letters+symbols");
  std::vector<char> out(static_cast<std::size_t>(1) << 20U);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    source.fillFromCharacters(kind.characters(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_RandomCharacters);

// The mapping of random bytes to characters alone, in wide steps and byte by byte.
void BM_CharacterMapping(benchmark::State& state) {
  const CharacterMapping mapping(kindNamed("digits+letters+symbols").characters());
  std::vector<std::uint8_t> bytes(std::size_t{1} << 20U);
  fillSecureRandomBytes(bytes);
  std::vector<char> out(bytes.size());
  const bool wide = state.range(0) != 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const auto done = wide ? mapping.map(bytes, out) : mapping.mapByteByByte(bytes, out);
    benchmark::DoNotOptimize(done);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  state.SetLabel(wide ? (CharacterMapping::vectorised() ? "wide steps" : "no wide steps here")
                      : "byte by byte");
}
BENCHMARK(BM_CharacterMapping)->Arg(1)->Arg(0);

// A plain list streamed in blocks, on one thread and on every core.
void BM_PlainStream_10M_x30(benchmark::State& state) {
  SecureRandomSource source;
  ListOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    std::size_t bytes = 0;
    (void)streamPasswordList(source, 30, 10'000'000, kindNamed("digits+letters"), false, options,
                             [&](std::string_view block) {
                               bytes += block.size();
                               return true;
                             });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 320'000'000);
  state.SetLabel(state.range(0) == 0 ? "every core" : "one thread");
}
BENCHMARK(BM_PlainStream_10M_x30)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainList_1M_x30_DigitsLetters(benchmark::State& state) {
  SecureRandomSource source;
  const PasswordKind& kind = kindNamed("digits+letters");
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const ReportText list =
        PasswordListBuilder(source).buildPasswordList(30, 1'000'000, &kind, false);
    benchmark::DoNotOptimize(list.bytes().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1'000'000);
}
BENCHMARK(BM_PlainList_1M_x30_DigitsLetters)->Unit(benchmark::kMillisecond);

// 9,990,000 plain passwords of 8 digits and letters, streamed, without and with the uniqueness
// rule; the peak memory of the process after the run.
void BM_PlainStream_9990000_x8_Unique(benchmark::State& state) {
  SecureRandomSource source;
  PolicyRules rules;
  rules.unique = state.range(0) != 0;
  const PasswordPolicy policy =
      std::get<PasswordPolicy>(PasswordPolicy::withRules(kindNamed("digits+letters"), rules));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    std::size_t bytes = 0;
    (void)streamPasswordList(source, 8, 9'990'000, policy, false, {}, [&](std::string_view block) {
      bytes += block.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 9'990'000);
  state.SetLabel(rules.unique ? "--unique" : "without --unique");
}
BENCHMARK(BM_PlainStream_9990000_x8_Unique)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The largest batch the usage notes promise: a report of about 1.25 GB. Peak memory is the
// process's, so this runs last.
void BM_NumberedReport_9990000_x100_AllKinds(benchmark::State& state) {
  SecureRandomSource source;
  SystemClock clock;
  const RunChoices choices{100, 9'990'000, &kindNamed("digits+letters+symbols"), true,
                           static_cast<unsigned>(state.range(0))};
  std::size_t reportBytes = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const ReportText report = generateReport(choices, source, clock);
    reportBytes = report.size();
    benchmark::DoNotOptimize(report.bytes().data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  state.counters["report_MB"] = static_cast<double>(reportBytes) / 1e6;
  state.counters["peak_MB"] = peakBytes / 1e6;
  state.counters["peak_per_report"] = peakBytes / static_cast<double>(reportBytes);
}
BENCHMARK(BM_NumberedReport_9990000_x100_AllKinds)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace qinghe

BENCHMARK_MAIN();

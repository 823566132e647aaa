#include "app/cli/cli_run.h"

#include <array>
#include <charconv>
#include <new>
#include <string>
#include <variant>

#include "app/cli/cli_options.h"
#include "app/cli/cli_platform.h"
#include "app/cli/progress_bar.h"
#include "generation/out_of_memory.h"
#include "generation/random_source.h"
#include "report/clock.h"
#include "report/fatal_messages.h"
#include "report/generate_report.h"
#include "report/report_texts.h"

namespace qinghe::cli {

namespace {

constexpr std::string_view kProgramPrefix = "qinghe-keygen-cli：";

TextEncoding chooseEncoding(const CliOptions& options) {
  if (options.encoding) {
    return *options.encoding;
  }
  // A file or a pipe gets the desktop program's bytes; a terminal gets what it can show.
  if (!options.output && isStandardOutputTerminal()) {
    return terminalEncoding();
  }
  return TextEncoding::gbk;
}

bool showsProgress(const CliOptions& options) {
  if (options.quiet || !isStandardErrorTerminal()) {
    return false;
  }
  return options.output || !standardStreamsShareTerminal();
}

int generate(const CliOptions& options) {
  const TextEncoding encoding = chooseEncoding(options);
  ProgressBar bar(showsProgress(options));

  SecureRandomSource source;
  SystemClock clock;
  const RunChoices choices{options.length, options.count, options.kind, !options.plain};
  const ReportText report =
      generateReport(choices, source, clock, encoding, [&](std::int64_t done, std::int64_t total) {
        bar.update("生成", static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total));
      });

  const ByteProgress writeProgress = [&](std::uint64_t done, std::uint64_t total) {
    bar.update("写入", done, total);
  };
  if (options.output) {
    const auto failure = writeFileAtomically(*options.output, report.bytes(), writeProgress);
    bar.finish();
    if (failure) {
      writeStandardError(std::string(kProgramPrefix) + "无法写入 “" + failure->path + "”：" +
                         failure->reason + "\n");
      return kExitWriteFailed;
    }
    return kExitSuccess;
  }
  const auto failure = writeStandardOutput(report.bytes(), writeProgress);
  bar.finish();
  if (failure) {
    writeStandardError(std::string(kProgramPrefix) + "无法写到标准输出：" + *failure + "\n");
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// Help and version are output too: one that cannot be written says why.
int writeText(const std::string& text) {
  if (const auto failure = writeStandardOutput(text, {})) {
    writeStandardError(std::string(kProgramPrefix) + "无法写到标准输出：" + *failure + "\n");
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// The messages of the fatal ends are written in pieces: with memory gone, building one string
// could fail again, and an exception out of a handler would abort with a core dump.
void sayOutOfMemory(const std::bad_alloc& failure) noexcept {
  namespace t = report_texts::utf8;
  writeStandardError(kProgramPrefix);
  if (const auto* sized = dynamic_cast<const OutOfMemory*>(&failure)) {
    std::array<char, 24> digits{};
    const char* end = std::to_chars(digits.begin(), digits.end(), sized->bytes()).ptr;
    writeStandardError(t::kOutOfMemoryBefore);
    writeStandardError(
        std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    writeStandardError(t::kOutOfMemoryAfter);
  } else {
    writeStandardError(t::kOutOfMemory);
  }
  writeStandardError("\n");
}

}  // namespace

int runCli(std::span<const std::string_view> args) noexcept {
  try {
    prepareConsole();
    const auto parsed = parseCliOptions(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
      writeStandardError(usage->message + "\n");
      return kExitUsage;
    }
    const auto& options = std::get<CliOptions>(parsed);
    if (options.action == Action::help) {
      return writeText(helpText());
    }
    if (options.action == Action::version) {
      return writeText(versionText());
    }
    return generate(options);
  } catch (const RandomSourceFailure&) {
    writeStandardError(kProgramPrefix);
    writeStandardError(randomSourceFailedMessage(TextEncoding::utf8));
    writeStandardError("\n");
    return kExitWriteFailed;
  } catch (const std::bad_alloc& failure) {
    sayOutOfMemory(failure);
    return kExitOutOfMemory;
  } catch (const std::exception& failure) {
    writeStandardError(kProgramPrefix);
    writeStandardError(failure.what());
    writeStandardError("\n");
    return kExitWriteFailed;
  }
}

}  // namespace qinghe::cli

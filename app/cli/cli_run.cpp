#include "app/cli/cli_run.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "app/cli/account_names.h"
#include "app/cli/cli_options.h"
#include "app/cli/cli_output.h"
#include "app/cli/cli_platform.h"
#include "app/cli/messages.h"
#include "app/cli/password_rows.h"
#include "app/cli/progress_bar.h"
#include "app/cli/run_stats.h"
#include "generation/out_of_memory.h"
#include "generation/password_stream.h"
#include "generation/random_source.h"
#include "report/clock.h"
#include "report/generate_report.h"

namespace qinghe::cli {

namespace {

// The tool's name before each of its messages on standard error.
std::string_view programPrefix() {
  return tr("qinghe-passgen-cli: ");
}

TextEncoding chooseEncoding(const CliOptions& options) {
  if (options.encoding) {
    return *options.encoding;
  }
  // A terminal gets what it can show. A file or a pipe gets what the desktop program of this
  // platform saves: UTF-8 where the locale is UTF-8 (every Linux desktop today), else the code
  // page 936 bytes of the original program.
  if (!options.output && isStandardOutputTerminal()) {
    return terminalEncoding();
  }
  return fileEncoding();
}

// Large reports go out in pieces of this size so that the bar can follow the write.
constexpr std::size_t kWritePiece = std::size_t{16} << 20U;

bool showsProgress(const CliOptions& options) {
  if (options.quiet || !isStandardErrorTerminal()) {
    return false;
  }
  return options.output || !standardStreamsShareTerminal();
}

// The plain, CSV and JSON Lines forms need nothing of the run but its lines: they go out in
// blocks while the next ones are built, in little memory whatever the count.
void streamList(const CliOptions& options, const std::vector<std::string>* names, CliOutput& output,
                ProgressBar& bar) {
  SecureRandomSource source;
  ListOptions listOptions;
  listOptions.threads = options.threads;
  listOptions.progress = [&](std::int64_t done, std::int64_t total) {
    bar.update(tr("Generating"), static_cast<std::uint64_t>(done),
               static_cast<std::uint64_t>(total));
  };
  if (options.format == ListFormat::plain) {
    (void)streamPasswordList(source, options.length, options.count, *options.policy, false,
                             listOptions,
                             [&](std::string_view block) { return output.write(block); });
    return;
  }
  PasswordRows rows(options.format, options.length, names);
  if (!output.write(rows.header())) {
    return;
  }
  (void)streamPasswordList(
      source, options.length, options.count, *options.policy, false, listOptions,
      [&](std::string_view block) { return output.write(rows.rowsOf(block)); });
}

// The numbered form's header holds the end time, so the whole report is built first.
void writeNumberedReport(const CliOptions& options, CliOutput& output, ProgressBar& bar) {
  SecureRandomSource source;
  SystemClock clock;
  const RunChoices choices{options.length, options.count,   options.kind,
                           true,           options.threads, &*options.policy};
  const ReportText report = generateReport(
      choices, source, clock, chooseEncoding(options), [&](std::int64_t done, std::int64_t total) {
        bar.update(tr("Generating"), static_cast<std::uint64_t>(done),
                   static_cast<std::uint64_t>(total));
      });
  const std::string_view bytes = report.bytes();
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t piece = std::min(bytes.size() - done, kWritePiece);
    if (!output.write(bytes.substr(done, piece))) {
      return;
    }
    done += piece;
    bar.update(tr("Writing"), done, bytes.size());
  }
}

int generate(const CliOptions& options, const std::vector<std::string>* names) {
  ProgressBar bar(showsProgress(options));
  CliOutput output(options.output);
  if (output.open()) {
    if (options.format != ListFormat::numbered) {
      streamList(options, names, output, bar);
    } else {
      writeNumberedReport(options, output, bar);
    }
    (void)output.finish();
  }
  bar.finish();
  if (output.brokenPipe()) {
    // As other tools end when their reader is gone: quietly, with the status a shell shows.
    return kExitBrokenPipe;
  }
  if (const auto message = output.failureMessage(); !message.empty()) {
    writeStandardError(std::string(programPrefix()) + message + "\n");
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// What must hold before any work: the names and the count agree, a unique batch is possible.
// Says what is wrong (or worth a warning) on standard error; false when the run cannot go on.
bool checkRun(CliOptions& options, std::vector<std::string>& names) {
  if (options.names) {
    auto read = readAccountNames(*options.names);
    if (const auto* refusal = std::get_if<NamesRefusal>(&read)) {
      writeStandardError(std::string(programPrefix()) + refusal->message + "\n");
      return false;
    }
    names = std::get<std::vector<std::string>>(std::move(read));
    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (names.size() > most) {
      writeStandardError(std::string(programPrefix()) + tr("more than 2147483647 account names") +
                         "\n");
      return false;
    }
    const auto count = static_cast<std::int32_t>(names.size());
    if (options.countGiven && options.count != count) {
      writeStandardError(std::string(programPrefix()) +
                         fillIn(tr("option --count asks for {0} passwords, but the number of "
                                   "account names is {1}"),
                                {std::to_string(options.count), std::to_string(count)}) +
                         "\n");
      return false;
    }
    options.count = count;
  }
  const UniqueCountCheck unique = checkUniqueCount(*options.policy, options.length, options.count);
  if (unique.refusal) {
    writeStandardError(std::string(programPrefix()) + *unique.refusal + "\n");
    return false;
  }
  if (unique.warning) {
    writeStandardError(std::string(programPrefix()) + *unique.warning + "\n");
  }
  if (options.stats) {
    writeStandardError(statsText(*options.policy, options.length, options.count));
  }
  return true;
}

// Help and version are output too: one that cannot be written says why.
int writeText(const std::string& text) {
  if (const auto failure = writeStandardOutputText(text)) {
    if (failure->brokenPipe) {
      return kExitBrokenPipe;
    }
    writeStandardError(std::string(programPrefix()) +
                       fillIn(tr("cannot write to standard output: {0}"), {failure->reason}) +
                       "\n");
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// The messages of the fatal ends are written in pieces: with memory gone, building one string
// could fail again, and an exception out of a handler would abort with a core dump.
void sayOutOfMemory(const std::bad_alloc& failure) noexcept {
  writeStandardError(programPrefix());
  if (const auto* sized = dynamic_cast<const OutOfMemory*>(&failure)) {
    std::array<char, 24> digits{};
    const char* end = std::to_chars(digits.begin(), digits.end(), sized->bytes()).ptr;
    const std::string_view message =
        tr("out of memory: cannot get {0} bytes of memory; the program ends.");
    const std::size_t at = std::min(message.find("{0}"), message.size());
    writeStandardError(message.substr(0, at));
    writeStandardError(
        std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    writeStandardError(message.substr(std::min(at + 3, message.size())));
  } else {
    writeStandardError(tr("out of memory; the program ends."));
  }
  writeStandardError("\n");
}

}  // namespace

int runCli(std::span<const std::string_view> args) noexcept {
  bool numbered = false;
  try {
    prepareConsole();
    chooseMessageLanguage();
    const auto parsed = parseCliOptions(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
      writeStandardError(usage->message + "\n");
      return kExitUsage;
    }
    auto options = std::get<CliOptions>(parsed);
    if (options.action == Action::help) {
      return writeText(helpText());
    }
    if (options.action == Action::version) {
      return writeText(versionText());
    }
    std::vector<std::string> names;
    if (!checkRun(options, names)) {
      return kExitUsage;
    }
    numbered = options.format == ListFormat::numbered;
    return generate(options, options.names ? &names : nullptr);
  } catch (const RandomSourceFailure&) {
    writeStandardError(programPrefix());
    writeStandardError(
        tr("the system's secure random number generator failed; no password can be "
           "made, and the program ends."));
    writeStandardError("\n");
    return kExitWriteFailed;
  } catch (const std::bad_alloc& failure) {
    sayOutOfMemory(failure);
    if (numbered) {
      writeStandardError(programPrefix());
      writeStandardError(
          tr("the numbered list is built whole in memory; --plain lists the "
             "passwords alone, written while they are made, in almost no memory."));
      writeStandardError("\n");
    }
    return kExitOutOfMemory;
  } catch (const std::exception& failure) {
    writeStandardError(programPrefix());
    writeStandardError(failure.what());
    writeStandardError("\n");
    return kExitWriteFailed;
  }
}

}  // namespace qinghe::cli

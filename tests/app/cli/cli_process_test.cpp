// Runs the real command-line tool and looks at what it leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/password_rows.h"
#include "generation/password_list_builder.h"
#include "report/report_builder.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

using qinghe::testing::ChildOutcome;
using qinghe::testing::ChildSetup;
using qinghe::testing::readWholeFile;
using qinghe::testing::runChild;

// A gtest fixture that gives every test two empty folders named from the process id and the test
// name: dir_ holds the files a test inspects, and scratch_ is handed to runChild so the tool's
// other writes stay out of dir_.
class CliProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qh-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Appending to the path, rather than using operator/, makes scratch_ a sibling named
    // "<dir_>-scratch" instead of a child, so filesInDir never lists it.
    scratch_ = dir_;
    scratch_ += "-scratch";
    for (const fs::path& folder : {dir_, scratch_}) {
      // Clearing first removes anything left by an earlier run with the same pid and test name, so
      // each test starts from empty folders.
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
  }
  void TearDown() override {
    fs::remove_all(dir_);
    fs::remove_all(scratch_);
  }

  // The tool with these arguments; standard output captured, or into stdoutTarget. What the
  // tool writes besides its own files goes to a folder of its own, beside dir_.
  ChildOutcome run(const std::vector<std::string>& args,
                   std::optional<rlim_t> addressSpaceLimit = std::nullopt,
                   const fs::path& stdoutTarget = {}, const std::string& locale = "C") {
    ChildSetup setup;
    // Argument zero is the tool's own path; the caller's arguments follow it unchanged.
    setup.arguments = {QH_CLI_PATH};
    // The locale decides the header's default encoding: the tests choose it.
    setup.addedEnvironment = {"LC_ALL=" + locale};
    setup.arguments.insert(setup.arguments.end(), args.begin(), args.end());
    setup.addressSpaceLimit = addressSpaceLimit;
    setup.standardOutputFile = stdoutTarget;
    return runChild(setup, scratch_);
  }

  // Names are sorted because directory_iterator yields entries in no set order, so tests can
  // compare against a fixed vector such as {"keys.txt"}.
  [[nodiscard]] std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  fs::path scratch_;
};

TEST_F(CliProcess, WritesTheFileAtomicallyForTheOwnerOnly) {
  const fs::path target = dir_ / "keys.txt";
  std::ofstream(target) << "old batch";
  // The target already holds "old batch", so the checks below show that the tool replaced it
  // completely instead of appending to it or leaving part of it.
  const ChildOutcome outcome = run({"-n", "5", "-l", "8", "-k", "digits", "-p", "-o", target});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const std::string bytes = readWholeFile(target);
  // Each row is 8 digits followed by "\r\n": 5 rows × 10 bytes = 50 bytes. Any leftover byte of
  // "old batch" would change the size.
  ASSERT_EQ(bytes.size(), 5U * 10U);
  for (std::size_t line = 0; line < 5; ++line) {
    EXPECT_EQ(bytes.substr(line * 10, 8).find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(bytes.substr(line * 10 + 8, 2), "\r\n");
  }
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits and keeps only the permission bits, so the file
  // must be readable and writable by its owner alone.
  EXPECT_EQ(info.st_mode & 0777U, 0600U);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"keys.txt"});  // no temporary left
}

TEST_F(CliProcess, TheDefaultReportIsTheDesktopProgramsNumberedFileInCodePage936) {
  const ChildOutcome outcome = run({});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string_view report = outcome.out;
  EXPECT_TRUE(report.starts_with("\r\n\xC6\xF0\xCA\xBC\xCA\xB1\xBC\xE4\xA3\xBA"));  // 起始时间：
  // Everything from the first "Id1 " to the end is the list. Its length must match listSize for
  // 30-character passwords, 1000 of them, as the default run produces.
  const std::size_t listStart = report.find("Id1 ");
  ASSERT_NE(listStart, std::string_view::npos);
  EXPECT_EQ(report.size() - listStart,
            qinghe::PasswordListBuilder::listSize(30, 1000, true, qinghe::TextEncoding::gbk));
  EXPECT_NE(report.find("Id1000          \xA1\xF1"), std::string_view::npos);
  // Standard output is a pipe here, so any text on standard error would mean the bar or a message
  // appeared anyway.
  EXPECT_EQ(outcome.err, "");  // not a terminal: no progress bar
}

// Files and pipes get what the Linux desktop program proposes for the locale.
TEST_F(CliProcess, TheDefaultHeaderFollowsTheLocalesCharacterSet) {
  // The fourth argument of run sets LC_ALL. Under a UTF-8 locale, the header comes out in UTF-8
  // without any flag.
  const ChildOutcome utf8 = run({"-n", "2", "-l", "4"}, std::nullopt, {}, "C.UTF-8");
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_TRUE(utf8.out.starts_with("\r\n起始时间："));
  EXPECT_NE(utf8.out.find("Id2          ●"), std::string::npos);
  // Under the same UTF-8 locale, an explicit --encoding gbk overrides the locale.
  const ChildOutcome asked =
      run({"-n", "2", "-l", "4", "--encoding", "gbk"}, std::nullopt, {}, "C.UTF-8");
  EXPECT_TRUE(asked.out.starts_with("\r\n\xC6\xF0\xCA\xBC"));
}

TEST_F(CliProcess, Utf8HeaderOnRequest) {
  // run defaults to LC_ALL=C, so the UTF-8 header here comes from the flag alone.
  const ChildOutcome outcome = run({"--encoding", "utf-8", "-n", "2", "-l", "4"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.starts_with("\r\n起始时间："));
  EXPECT_NE(outcome.out.find("共生成2个密码"), std::string::npos);
  EXPECT_NE(outcome.out.find("Id2          ●"), std::string::npos);
}

TEST_F(CliProcess, BadInputTouchesNoFile) {
  const fs::path target = dir_ / "keys.txt";
  std::ofstream(target) << "old batch";
  const std::vector<std::vector<std::string>> badArguments = {
      {"--count", "-5"},        {"--count", "abc"}, {"--length"}, {"--kind", "emoji"},
      {"--encoding", "latin1"}, {"--frobnicate"},   {"stray"}};
  // args is taken by value, so appending "-o target" changes only this copy and never
  // badArguments.
  for (std::vector<std::string> args : badArguments) {
    // shown is built before "-o" is appended, so a failure message shows only the bad arguments
    // being tried.
    std::string shown;
    for (const std::string& arg : args) {
      shown += arg + " ";
    }
    // The output option comes after the bad argument. The file can survive only because the tool
    // rejected the whole command line before writing.
    args.insert(args.end(), {"-o", target.string()});
    const ChildOutcome outcome = run(args);
    EXPECT_EQ(outcome.exitCode, 2) << shown;
    EXPECT_NE(outcome.err.find("--help"), std::string::npos) << shown;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(readWholeFile(target), "old batch");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"keys.txt"});
  }
}

// Python's own readers, each row's fields as hexadecimal UTF-8, one row a line: what a consumer
// of the file gets, byte for byte.
constexpr std::string_view kReadCsv =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f):\n"
    "        print(' '.join(x.encode().hex() for x in row))\n";
// The script asserts that each object has exactly two keys, the second being "password". str()
// turns a numeric id into its decimal digits before hex encoding.
constexpr std::string_view kReadJsonLines =
    "import json, sys\n"
    "with open(sys.argv[1], encoding='utf-8') as f:\n"
    "    for line in f:\n"
    "        o = json.loads(line)\n"
    "        assert len(o) == 2 and list(o)[1] == 'password', o\n"
    "        print(' '.join(str(x).encode().hex() for x in o.values()))\n";

// The rows Python read from file with script.
std::vector<std::vector<std::string>> readBack(std::string_view script, const fs::path& file,
                                               const fs::path& scratch) {
  // The file path becomes sys.argv[1] of the script. A non-zero Python exit fails the current
  // test, but whatever output was produced is still parsed.
  ChildSetup setup;
  setup.arguments = {"/usr/bin/env", "python3", "-c", std::string(script), file.string()};
  const ChildOutcome outcome = runChild(setup, scratch);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(outcome.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string hex; fields >> hex;) {
      std::string& field = row.emplace_back();
      // Each pair of hex digits becomes one byte, so "e5bca0" yields three bytes of UTF-8 and
      // "6162" yields "ab".
      for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
        field += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
      }
    }
    // The >> extraction skips leading blanks, so an empty first field would vanish; a line that is
    // empty or starts with a space gets that field put back.
    if (line.empty() || line.front() == ' ') {  // a first field that is empty
      row.insert(row.begin(), std::string());
    }
  }
  return rows;
}

TEST_F(CliProcess, AFailedWriteNamesThePathAndTheReasonAndKeepsTheOldFile) {
  const fs::path notAFolder = dir_ / "plain-file";
  std::ofstream(notAFolder) << "x";
  struct Case {
    fs::path target;
    std::string reason;
  };
  // The cases are a parent that is a regular file, a parent that does not exist, and a target that
  // is the folder itself. Each must fail with exit 1 and the system's reason.
  const Case cases[] = {
      {notAFolder / "keys.txt", "Not a directory"},
      {dir_ / "missing" / "keys.txt", "No such file or directory"},
      {dir_, "Is a directory"},
  };
  for (const auto& c : cases) {
    const ChildOutcome outcome = run({"-n", "3", "-o", c.target});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find(c.target.string()), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    // dir_ still holds only plain-file, so no partial or temporary file was left in any case.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"plain-file"});
  }
}

TEST_F(CliProcess, AFullDeviceIsAFailureNotASuccess) {
  // /dev/full accepts opening but rejects writes with ENOSPC. Standard output goes there, and a
  // large count makes the tool produce plenty of output to write.
  const ChildOutcome toStdout = run({"-n", "100000"}, std::nullopt, "/dev/full");
  EXPECT_EQ(toStdout.exitCode, 1);
  EXPECT_NE(toStdout.err.find("No space left on device"), std::string::npos) << toStdout.err;
  // A device given as the output file is written in place, never replaced.
  const ChildOutcome toFile = run({"-n", "100000", "-o", "/dev/full"});
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_NE(toFile.err.find("/dev/full"), std::string::npos);
  struct stat info {};
  // After the run /dev/full must still be a character device, showing the tool wrote into it
  // rather than putting a new file in its place.
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(CliProcess, RunningOutOfMemoryIsTheFatalMessageWithTheByteCount) {
#ifdef QH_SANITIZED
  // An early return under the sanitizer build keeps the address-space limit from being applied to
  // a sanitized binary.
  GTEST_SKIP() << "the sanitizer needs more address space than the limit this test sets";
#endif
  const fs::path target = dir_ / "keys.txt";
  // The expected byte count is the list size for 9,990,000 passwords of length 100 in GBK plus the
  // report's header room. The message must contain exactly this number.
  const std::uint64_t bytes =
      qinghe::PasswordListBuilder::listSize(100, 9990000, true, qinghe::TextEncoding::gbk) +
      qinghe::ReportBuilder().headerRoom();
  // 512 MiB of address space: far less than the 1.25 GB report. In Chinese: the message, written
  // in pieces around the number, puts it where the translation says.
  const ChildOutcome outcome =
      run({"-n", "9990000", "-l", "100", "-k", "数字+字母+符号", "--encoding", "gbk", "-o", target},
          rlim_t{512} * 1024 * 1024, {}, "zh_CN.UTF-8");
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_NE(outcome.err.find("qinghe-passgen-cli：内存不足：无法取得 " + std::to_string(bytes) +
                             " 字节的内存，程序将退出。\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("--plain"), std::string::npos) << outcome.err;
  // dir_ started empty and stays empty, so the output file was never created.
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(CliProcess, AProgressBarOnATerminalForALongRun) {
  // script gives the tool a terminal on standard error; the passwords go into a pipe whose reader
  // starts a second late, so the run lasts past the half second after which the bar shows,
  // however fast the machine. script runs its command through a shell: these are its only words.
  const fs::path log = dir_ / "terminal.log";
  const std::string inner = std::string(QH_CLI_PATH) + " -q -n 10 > /dev/null; " + QH_CLI_PATH +
                            " -n 3000000 -l 30 -p | (sleep 1; cat > /dev/null)";
  ChildSetup setup;
  // script's -q suppresses its banners, -e returns the command's exit status, and -c runs the
  // given command line. Everything written to the terminal is recorded in log.
  setup.arguments = {"/usr/bin/script", "-qec", inner, log.string()};
  setup.standardOutputFile = "/dev/null";
  // LC_ALL=C keeps the bar's text in English, which the "Generating [" check relies on.
  setup.addedEnvironment = {"LC_ALL=C"};
  const ChildOutcome outcome = runChild(setup, scratch_);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string screen = readWholeFile(log);
  EXPECT_NE(screen.find("Generating ["), std::string::npos) << screen;
  EXPECT_NE(screen.find("100%"), std::string::npos);
}

// Passwords with every character CSV and JSON treat specially, under names that need quoting or
// escaping, come back from Python's csv and json readers exactly.
TEST_F(CliProcess, CsvAndJsonLinesRoundTripThroughPythonsReaders) {
  // Each password is exactly 6 bytes, matching the length 6 given to PasswordRows below, and
  // together they include quotes, commas, backslashes and leading or trailing spaces.
  const std::vector<std::string> passwords = {"a\"b,c ", "\\\"\\\"\\\\", " ,,\"\"'", "zzzzzz"};
  const std::vector<std::string> names = {"张三", "o'hara, \"jr\"", "tab\there\\", "🔑"};
  std::string lines;
  for (const auto& password : passwords) {
    lines += password + "\r\n";
  }
  for (const auto format : {qinghe::cli::ListFormat::csv, qinghe::cli::ListFormat::jsonl}) {
    for (const bool named : {false, true}) {
      // A null names pointer yields numbered rows, so the expected ids become "1" through "4".
      qinghe::cli::PasswordRows rows(format, 6, named ? &names : nullptr);
      const fs::path file = dir_ / "rows";
      // The same file is rewritten for each format and naming combination. Binary mode keeps the
      // bytes exactly as PasswordRows produced them.
      std::ofstream(file, std::ios::binary) << rows.header() << rows.rowsOf(lines);
      const bool csv = format == qinghe::cli::ListFormat::csv;
      auto read = readBack(csv ? kReadCsv : kReadJsonLines, file, scratch_);
      // Only CSV has a header row. JSON Lines must return exactly one object per password.
      if (csv) {
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read.front(), (std::vector<std::string>{named ? "name" : "id", "password"}));
        read.erase(read.begin());
      }
      ASSERT_EQ(read.size(), passwords.size());
      for (std::size_t i = 0; i < passwords.size(); ++i) {
        const std::string id = named ? names[i] : std::to_string(i + 1);
        EXPECT_EQ(read[i], (std::vector<std::string>{id, passwords[i]})) << i;
      }
    }
  }
}

// The real tool: a unique batch of symbols for the names of a file, in their order, written as
// CSV to a file (0600, complete) and as JSON Lines from standard input's names.
TEST_F(CliProcess, NamedRowsFromTheToolInBothForms) {
  const fs::path namesFile = dir_ / "names.txt";
  // The names file starts with a UTF-8 byte-order mark and contains a CRLF ending, an empty line
  // and a blank-only line. Only the three names below may come back, in file order.
  std::ofstream(namesFile, std::ios::binary) << "\xEF\xBB\xBF"
                                                "alice\r\n\n  \nbob, the builder\n张三\n";
  const std::vector<std::string> names = {"alice", "bob, the builder", "张三"};
  const fs::path csvFile = dir_ / "keys.csv";
  // No -n is given, so the number of rows follows the names file.
  const ChildOutcome written = run({"-k", "symbols", "-l", "12", "--unique", "--format", "csv",
                                    "--names", namesFile.string(), "-o", csvFile.string()});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "");
  struct stat info {};
  ASSERT_EQ(::stat(csvFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777U, 0600U);

  ChildSetup viaStdin;
  // The tool and the names file reach the shell as $0 and $1, so neither path is pasted into the
  // command string. "--names -" reads the names from standard input.
  viaStdin.arguments = {"/bin/sh", "-c", "exec \"$0\" -f jsonl -l 12 -k symbols --names - < \"$1\"",
                        QH_CLI_PATH, namesFile.string()};
  viaStdin.standardOutputFile = dir_ / "keys.jsonl";
  const ChildOutcome streamed = runChild(viaStdin, scratch_);
  ASSERT_EQ(streamed.exitCode, 0) << streamed.err;

  auto csvRows = readBack(kReadCsv, csvFile, scratch_);
  ASSERT_FALSE(csvRows.empty());
  csvRows.erase(csvRows.begin());
  // The CSV rows lose their header first, so both forms are checked by the same loop.
  for (const auto& rows : {csvRows, readBack(kReadJsonLines, dir_ / "keys.jsonl", scratch_)}) {
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(rows[i][0], names[i]);
      ASSERT_EQ(rows[i][1].size(), 12U);
      // The allowed set is the symbol characters plus space; a password using anything else fails.
      EXPECT_EQ(rows[i][1].find_first_not_of("!\"#$%'()*+,-./:;<=>?@[\\]^_`{|}~& "),
                std::string::npos);
    }
  }
}

TEST_F(CliProcess, BadRulesAndNamesExitTwoAndWriteNoFile) {
  const fs::path names = dir_ / "names.txt";
  std::ofstream(names, std::ios::binary) << "a\nb\n\xFF\xFE\n";
  const fs::path twoNames = dir_ / "two.txt";
  std::ofstream(twoNames, std::ios::binary) << "a\nb\n";
  const fs::path target = dir_ / "out.txt";
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"-k", "symbols", "--symbols", "!a"}, "'a'"},
      {{"-k", "digits", "--exclude", "0123456789"}, "the digits"},
      {{"-k", "digits+letters", "--each-class", "-l", "1"}, "--each-class"},
      {{"-k", "digits", "-l", "3", "-n", "1001", "--unique"}, "1000"},
      {{"-k", "digits", "-l", "3", "-n", "1001", "--unique", "--format", "csv"}, "1001"},
      {{"-f", "csv", "--names", names.string()}, "line 3 "},
      {{"-f", "jsonl", "--names", twoNames.string(), "-n", "3"}, "--count"},
      // A file that cannot be read: its name and the system's reason.
      {{"-f", "jsonl", "--names", (dir_ / "missing.txt").string()},
       "missing.txt': " + std::string(std::strerror(ENOENT))},
      {{"-f", "jsonl", "--names", dir_.string()}, std::strerror(EISDIR)},
  };
  // Each Case is copied, so appending "-o target" leaves cases unchanged for later iterations.
  for (auto args : cases) {
    args.args.insert(args.args.end(), {"-o", target.string()});
    const ChildOutcome outcome = run(args.args);
    EXPECT_EQ(outcome.exitCode, 2) << args.mentions << outcome.err;
    EXPECT_NE(outcome.err.find(args.mentions), std::string::npos) << outcome.err;
    // The target never existed, so any file at that path would mean the tool wrote output despite
    // a rejected rule or name list.
    EXPECT_FALSE(fs::exists(target)) << args.mentions;
  }
}

TEST_F(CliProcess, StatsOnRequestAndAUniqueBatchOfEveryPassword) {
  // A count of 1000 unique 3-digit passwords covers every possible one. Sorting and then finding
  // no equal neighbours proves each appears exactly once.
  const ChildOutcome quiet = run({"-p", "-n", "1000", "-l", "3", "-k", "digits", "--unique"});
  ASSERT_EQ(quiet.exitCode, 0);
  std::vector<std::string> passwords;
  std::istringstream lines(quiet.out);
  for (std::string line; std::getline(lines, line);) {
    passwords.push_back(line);
  }
  std::sort(passwords.begin(), passwords.end());
  ASSERT_EQ(passwords.size(), 1000U);
  EXPECT_EQ(std::adjacent_find(passwords.begin(), passwords.end()), passwords.end());
  // Above half of the possible passwords: a warning, and only that.
  EXPECT_NE(quiet.err.find("warning"), std::string::npos);
  // Statistics were not requested, so the warning must appear without the strength figures.
  EXPECT_EQ(quiet.err.find("Strength"), std::string::npos);

  const ChildOutcome plain = run({"-p", "-n", "3", "-l", "8"});
  EXPECT_EQ(plain.err, "");
  const ChildOutcome stats = run({"-p", "-n", "1000000", "-l", "8", "--stats", "-o", "/dev/null"});
  ASSERT_EQ(stats.exitCode, 0);
  // 62^8 passwords: 47.63 bits; a million of them repeat with a chance of 1 - exp(-n^2 / 2P).
  EXPECT_NE(stats.err.find("draw from: 62\n"), std::string::npos) << stats.err;
  EXPECT_NE(stats.err.find("47.63 bits"), std::string::npos) << stats.err;
  // 62^8 = 218340105584896 and 8 × log2(62) ≈ 47.63 bits. For n = 10^6, n^2 / 2P ≈ 0.00229, giving
  // a repeat chance of about 0.23%.
  EXPECT_NE(stats.err.find("218340105584896"), std::string::npos) << stats.err;
  EXPECT_NE(stats.err.find("0.23%"), std::string::npos) << stats.err;
  EXPECT_NE(stats.err.find("below 64 bits"), std::string::npos) << stats.err;
  const ChildOutcome strong = run({"-p", "-n", "2", "-l", "30", "--stats"});
  // At 30 characters the strength is about 30 × 5.954 ≈ 178.6 bits, so the below-64-bits notice
  // must not appear.
  EXPECT_EQ(strong.err.find("below 64 bits"), std::string::npos) << strong.err;
}

}  // namespace

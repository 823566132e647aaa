// Runs the real command-line tool and looks at what it leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "generation/password_list_builder.h"
#include "report/report_builder.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

using qinghe::testing::ChildOutcome;
using qinghe::testing::ChildSetup;
using qinghe::testing::readWholeFile;
using qinghe::testing::runChild;

class CliProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qh-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    scratch_ = dir_;
    scratch_ += "-scratch";
    for (const fs::path& folder : {dir_, scratch_}) {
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
    setup.arguments = {QH_CLI_PATH};
    // The locale decides the header's default encoding: the tests choose it.
    setup.addedEnvironment = {"LC_ALL=" + locale};
    setup.arguments.insert(setup.arguments.end(), args.begin(), args.end());
    setup.addressSpaceLimit = addressSpaceLimit;
    setup.standardOutputFile = stdoutTarget;
    return runChild(setup, scratch_);
  }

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
  const ChildOutcome outcome = run({"-n", "5", "-l", "8", "-k", "digits", "-p", "-o", target});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const std::string bytes = readWholeFile(target);
  ASSERT_EQ(bytes.size(), 5U * 10U);
  for (std::size_t line = 0; line < 5; ++line) {
    EXPECT_EQ(bytes.substr(line * 10, 8).find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(bytes.substr(line * 10 + 8, 2), "\r\n");
  }
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777U, 0600U);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"keys.txt"});  // no temporary left
}

TEST_F(CliProcess, TheDefaultReportIsTheDesktopProgramsNumberedFileInCodePage936) {
  const ChildOutcome outcome = run({});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string_view report = outcome.out;
  EXPECT_TRUE(report.starts_with("\r\n\xC6\xF0\xCA\xBC\xCA\xB1\xBC\xE4\xA3\xBA"));  // 起始时间：
  const std::size_t listStart = report.find("Id1 ");
  ASSERT_NE(listStart, std::string_view::npos);
  EXPECT_EQ(report.size() - listStart,
            qinghe::PasswordListBuilder::listSize(30, 1000, true, qinghe::TextEncoding::gbk));
  EXPECT_NE(report.find("Id1000          \xA1\xF1"), std::string_view::npos);
  EXPECT_EQ(outcome.err, "");  // not a terminal: no progress bar
}

// Files and pipes get what the Linux desktop program proposes for the locale.
TEST_F(CliProcess, TheDefaultHeaderFollowsTheLocalesCharacterSet) {
  const ChildOutcome utf8 = run({"-n", "2", "-l", "4"}, std::nullopt, {}, "C.UTF-8");
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_TRUE(utf8.out.starts_with("\r\n起始时间："));
  EXPECT_NE(utf8.out.find("Id2          ●"), std::string::npos);
  const ChildOutcome asked =
      run({"-n", "2", "-l", "4", "--encoding", "gbk"}, std::nullopt, {}, "C.UTF-8");
  EXPECT_TRUE(asked.out.starts_with("\r\n\xC6\xF0\xCA\xBC"));
}

TEST_F(CliProcess, Utf8HeaderOnRequest) {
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
  for (std::vector<std::string> args : badArguments) {
    std::string shown;
    for (const std::string& arg : args) {
      shown += arg + " ";
    }
    args.insert(args.end(), {"-o", target.string()});
    const ChildOutcome outcome = run(args);
    EXPECT_EQ(outcome.exitCode, 2) << shown;
    EXPECT_NE(outcome.err.find("--help"), std::string::npos) << shown;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(readWholeFile(target), "old batch");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"keys.txt"});
  }
}

TEST_F(CliProcess, AFailedWriteNamesThePathAndTheReasonAndKeepsTheOldFile) {
  const fs::path notAFolder = dir_ / "plain-file";
  std::ofstream(notAFolder) << "x";
  struct Case {
    fs::path target;
    std::string reason;
  };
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
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"plain-file"});
  }
}

TEST_F(CliProcess, AFullDeviceIsAFailureNotASuccess) {
  const ChildOutcome toStdout = run({"-n", "100000"}, std::nullopt, "/dev/full");
  EXPECT_EQ(toStdout.exitCode, 1);
  EXPECT_NE(toStdout.err.find("No space left on device"), std::string::npos) << toStdout.err;
  // A device given as the output file is written in place, never replaced.
  const ChildOutcome toFile = run({"-n", "100000", "-o", "/dev/full"});
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_NE(toFile.err.find("/dev/full"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(CliProcess, RunningOutOfMemoryIsTheFatalMessageWithTheByteCount) {
#ifdef QH_SANITIZED
  GTEST_SKIP() << "the sanitizer needs more address space than the limit this test sets";
#endif
  const fs::path target = dir_ / "keys.txt";
  const std::uint64_t bytes =
      qinghe::PasswordListBuilder::listSize(100, 9990000, true, qinghe::TextEncoding::gbk) +
      qinghe::ReportBuilder().headerRoom();
  // 512 MiB of address space: far less than the 1.25 GB report.
  const ChildOutcome outcome =
      run({"-n", "9990000", "-l", "100", "-k", "数字+字母+符号", "-o", target},
          rlim_t{512} * 1024 * 1024);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_NE(outcome.err.find(std::to_string(bytes)), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("内存不足"), std::string::npos);
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(CliProcess, AProgressBarOnATerminalForALongRun) {
  // script gives the tool a terminal on standard error; the report itself goes nowhere. script
  // runs its command through a shell: the two runs are that command's only words.
  const fs::path log = dir_ / "terminal.log";
  const std::string inner = std::string(QH_CLI_PATH) + " -q -n 10 > /dev/null; " + QH_CLI_PATH +
                            " -n 100000000 -l 30 -p > /dev/null";
  ChildSetup setup;
  setup.arguments = {"/usr/bin/script", "-qec", inner, log.string()};
  setup.standardOutputFile = "/dev/null";
  const ChildOutcome outcome = runChild(setup, scratch_);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string screen = readWholeFile(log);
  EXPECT_NE(screen.find("生成 ["), std::string::npos) << screen;
  EXPECT_NE(screen.find("100%"), std::string::npos);
}

}  // namespace

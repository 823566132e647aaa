// The real command-line tool under mishaps: odd targets, signals, a failing generator, little
// memory. What matters is what it leaves on disk and what it says.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace qinghe::testing {
namespace {

namespace fs = std::filesystem;

#ifdef QH_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class CliOutputSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::temp_directory_path() / ("qh-safety-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    dir_ = root_ / "target";
    scratch_ = root_ / "scratch";
    fs::create_directories(dir_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(root_); }

  [[nodiscard]] ChildSetup tool(std::vector<std::string> args) const {
    ChildSetup setup;
    setup.arguments = {QH_CLI_PATH};
    setup.arguments.insert(setup.arguments.end(), args.begin(), args.end());
    setup.workingDirectory = dir_;
    // The messages in English and the header in UTF-8, whatever the locale of whoever runs the
    // tests.
    setup.addedEnvironment = {"LC_ALL=C.UTF-8"};
    return setup;
  }

  ChildOutcome run(std::vector<std::string> args) {
    return runChild(tool(std::move(args)), scratch_);
  }

  [[nodiscard]] std::vector<std::string> namesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  fs::path dir_;      // where the tool writes, and nothing else
  fs::path scratch_;  // the captured streams
};

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Plain lines of 5 digits: 7 bytes each with CR LF.
constexpr std::size_t kLine = 7;

TEST_F(CliOutputSafety, StandardOutputByNameKeepsWhatTheShellWroteBeforeAndAfter) {
  const fs::path log = dir_ / "log.txt";
  writeText(log, "LOG\n");
  ChildSetup appended = tool({"-n", "2", "-l", "5", "-k", "digits", "-p", "-o", "/dev/stdout"});
  appended.standardOutputFile = log;
  appended.appendStandardOutput = true;
  const ChildOutcome outcome = runChild(appended, scratch_);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string bytes = readWholeFile(log);
  ASSERT_EQ(bytes.size(), 4 + 2 * kLine);
  EXPECT_EQ(bytes.substr(0, 4), "LOG\n");

  // The same file reached through its other names.
  for (const std::string& name :
       {std::string("/dev/fd/1"), std::string("/proc/self/fd/1"), log.string()}) {
    ChildSetup again = tool({"-n", "1", "-l", "5", "-k", "digits", "-p", "-o", name});
    again.standardOutputFile = log;
    again.appendStandardOutput = true;
    const ChildOutcome more = runChild(again, scratch_);
    EXPECT_EQ(more.exitCode, 0) << name << ": " << more.err;
  }
  EXPECT_EQ(readWholeFile(log).size(), 4 + 5 * kLine);
  EXPECT_EQ(readWholeFile(log).substr(0, 4), "LOG\n");
}

TEST_F(CliOutputSafety, LinksLeadToTheFileAndStayLinks) {
  writeText(dir_ / "real.txt", "old");
  fs::create_symlink("real.txt", dir_ / "link.txt");
  fs::create_symlink("missing.txt", dir_ / "dangling.txt");
  for (const std::string& link : {std::string("link.txt"), std::string("dangling.txt")}) {
    const ChildOutcome outcome = run({"-n", "3", "-l", "5", "-k", "digits", "-p", "-o", link});
    ASSERT_EQ(outcome.exitCode, 0) << link << ": " << outcome.err;
    EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
    EXPECT_EQ(fs::file_size(dir_ / link), 3 * kLine) << link;
  }
  EXPECT_EQ(namesInDir(),
            (std::vector<std::string>{"dangling.txt", "link.txt", "missing.txt", "real.txt"}));
  EXPECT_EQ(fs::status(dir_ / "missing.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CliOutputSafety, ALoopOfLinksIsRefusedWithTheSystemsReason) {
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  const ChildOutcome outcome = run({"-n", "3", "-o", "a"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find(std::strerror(ELOOP)), std::string::npos) << outcome.err;
  EXPECT_EQ(namesInDir(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "a"));
}

TEST_F(CliOutputSafety, AFileTheUserMayNotWriteIsRefusedAndKept) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the tool as another user";
  }
  const uid_t nobody = 65534;
  fs::permissions(root_, fs::perms::all);
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(scratch_, fs::perms::all);
  const fs::path target = dir_ / "keys.txt";
  writeText(target, "read only");
  ASSERT_EQ(::chown(target.c_str(), nobody, nobody), 0);
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ChildSetup setup = tool({"-n", "3", "-o", "keys.txt"});
  setup.user = nobody;
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find(std::strerror(EACCES)), std::string::npos) << outcome.err;
  EXPECT_EQ(readWholeFile(target), "read only");
  EXPECT_EQ(namesInDir(), std::vector<std::string>{"keys.txt"});
}

TEST_F(CliOutputSafety, NamesUpToTheFileSystemsLimitWork) {
  const std::string longest(255, 'k');
  const ChildOutcome outcome = run({"-n", "2", "-l", "5", "-k", "digits", "-p", "-o", longest});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(namesInDir(), std::vector<std::string>{longest});
  // An existing file of that name is replaced, too.
  const ChildOutcome again = run({"-n", "3", "-l", "5", "-k", "digits", "-p", "-o", longest});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(fs::file_size(dir_ / longest), 3 * kLine);
  EXPECT_EQ(namesInDir(), std::vector<std::string>{longest});
}

TEST_F(CliOutputSafety, AFifoIsWrittenInPlaceNotReplaced) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readWholeFile(fifo); });
  const ChildOutcome outcome = run({"-n", "4", "-l", "5", "-k", "digits", "-p", "-o", "pipe"});
  reader.join();
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(received.size(), 4 * kLine);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(namesInDir(), std::vector<std::string>{"pipe"});
}

// A large run to a file, interrupted while it writes: the old file or the complete new one, and
// nothing beside it.
struct Interruption {
  int signal;
  int millisecondsIntoTheWrite;
};

class CliInterrupted : public CliOutputSafety,
                       public ::testing::WithParamInterface<Interruption> {};

constexpr std::size_t kLargeCount = 4000000;
constexpr std::size_t kLargeLine = 60 + 2;

// True once the child holds a file open in dir other than the target: the new content, named or
// not, is being written.
bool waitForTheWrite(pid_t child, const fs::path& dir) {
  const fs::path descriptors = fs::path("/proc") / std::to_string(child) / "fd";
  const std::string prefix = dir.string() + "/";
  for (int tries = 0; tries < 2000; ++tries) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const std::string target = fs::read_symlink(entry.path(), error).string();
      if (target.rfind(prefix, 0) == 0 && target != prefix + "out.txt") {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_P(CliInterrupted, LeavesTheOldFileOrTheNewOneAndNoTemporary) {
  if (kSanitized && GetParam().signal == SIGSEGV) {
    GTEST_SKIP() << "the sanitizer takes SIGSEGV for itself: it reports it and exits";
  }
  writeText(dir_ / "out.txt", "old");
  for (const bool unnamedFiles : {true, false}) {
    if (!unnamedFiles && (GetParam().signal == SIGKILL || kSanitized)) {
      // A named file cannot outlive SIGKILL's lack of warning; the preloaded stand-in cannot
      // come before the sanitizer's run time.
      continue;
    }
    SCOPED_TRACE(unnamedFiles ? "unnamed temporary" : "named temporary");
    ChildSetup setup = tool({"-n", std::to_string(kLargeCount), "-l", "60", "-p", "-o", "out.txt"});
    if (!unnamedFiles) {
      setup.addedEnvironment.emplace_back("LD_PRELOAD=" QH_SHIM_NO_UNNAMED_FILES);
    }
    ChildProcess child(setup, scratch_);
    ASSERT_TRUE(waitForTheWrite(child.pid(), dir_));
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().millisecondsIntoTheWrite));
    child.sendSignal(GetParam().signal);
    const ChildOutcome outcome = child.wait();
    EXPECT_TRUE(outcome.termSignal == GetParam().signal || outcome.exitCode == 0)
        << outcome.exitCode << " " << outcome.err;
    std::vector<std::string> names = namesInDir();
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
    if (fs::file_size(dir_ / "out.txt") != kLargeCount * kLargeLine) {
      EXPECT_EQ(readWholeFile(dir_ / "out.txt"), "old");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupted,
                         ::testing::Values(Interruption{SIGINT, 0}, Interruption{SIGTERM, 30},
                                           Interruption{SIGHUP, 60}, Interruption{SIGPIPE, 90},
                                           Interruption{SIGQUIT, 30}, Interruption{SIGSEGV, 30},
                                           Interruption{SIGABRT, 60}, Interruption{SIGKILL, 0},
                                           Interruption{SIGKILL, 60}),
                         [](const ::testing::TestParamInfo<Interruption>& param) {
                           return std::string(sigabbrev_np(param.param.signal)) + "After" +
                                  std::to_string(param.param.millisecondsIntoTheWrite) + "ms";
                         });

// A file that would pass the size limit of `ulimit -f`: the write fails with the system's reason
// and the old file stays, instead of SIGXFSZ ending the tool without a word.
TEST_F(CliOutputSafety, TheFileSizeLimitIsAMessageAndTheOldFileStays) {
  writeText(dir_ / "out.txt", "old");
  for (const bool unnamedFiles : {true, false}) {
    if (!unnamedFiles && kSanitized) {
      continue;  // the preloaded stand-in cannot come before the sanitizer's run time
    }
    SCOPED_TRACE(unnamedFiles ? "unnamed temporary" : "named temporary");
    ChildSetup setup = tool({"-n", "1000000", "-l", "30", "-p", "-o", "out.txt"});
    if (!unnamedFiles) {
      setup.addedEnvironment.emplace_back("LD_PRELOAD=" QH_SHIM_NO_UNNAMED_FILES);
    }
    setup.fileSizeLimit = rlim_t{1} << 20U;
    const ChildOutcome outcome = runChild(setup, scratch_);
    EXPECT_EQ(outcome.termSignal, 0);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(std::strerror(EFBIG)), std::string::npos) << outcome.err;
    EXPECT_EQ(readWholeFile(dir_ / "out.txt"), "old");
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"out.txt"});
  }
  // Standard output sent to a file by the shell.
  ChildSetup setup = tool({"-n", "1000000", "-l", "30", "-p"});
  setup.standardOutputFile = dir_ / "shell.txt";
  setup.fileSizeLimit = rlim_t{1} << 20U;
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.termSignal, 0);
  EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
  EXPECT_NE(outcome.err.find(std::strerror(EFBIG)), std::string::npos) << outcome.err;
}

TEST_F(CliOutputSafety, AFailingSecureGeneratorIsAMessageNotAnAbort) {
  if (kSanitized) {
    GTEST_SKIP() << "a preloaded library cannot come before the sanitizer's run time";
  }
  writeText(dir_ / "keys.txt", "old");
  for (const bool toFile : {true, false}) {
    ChildSetup setup = tool(toFile ? std::vector<std::string>{"-n", "5", "-o", "keys.txt"}
                                   : std::vector<std::string>{"-n", "5"});
    setup.addedEnvironment.push_back("LD_PRELOAD=" QH_SHIM_FAILING_SECURE_RANDOM);
    setup.coreFileLimit = RLIM_INFINITY;
    const ChildOutcome outcome = runChild(setup, scratch_);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("secure random number generator failed"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_EQ(readWholeFile(dir_ / "keys.txt"), "old");
  EXPECT_EQ(namesInDir(), std::vector<std::string>{"keys.txt"});
}

TEST_F(CliOutputSafety, AFolderThatCannotBeFlushedIsAFailure) {
  if (kSanitized) {
    GTEST_SKIP() << "a preloaded library cannot come before the sanitizer's run time";
  }
  ChildSetup setup = tool({"-n", "5", "-o", "keys.txt"});
  setup.addedEnvironment.emplace_back("LD_PRELOAD=" QH_SHIM_FAILING_FOLDER_SYNC);
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find(std::strerror(EIO)), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("keys.txt"), std::string::npos) << outcome.err;
}

// Under so small a limit either the list's buffer or the secure generator's own state cannot be
// had, whichever is asked for first on this system: each is its own message, never an abort.
TEST_F(CliOutputSafety, LittleMemoryIsAMessageNotAnAbort) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
  }
  ChildSetup setup = tool({"-n", "100000", "-l", "30"});
  setup.standardOutputFile = "/dev/null";
  setup.addressSpaceLimit = rlim_t{16000} * 1024;
  setup.coreFileLimit = RLIM_INFINITY;
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.termSignal, 0);
  EXPECT_FALSE(outcome.dumpedCore);
  if (outcome.exitCode == 255) {
    EXPECT_NE(outcome.err.find("out of memory"), std::string::npos) << outcome.err;
  } else {
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("secure random number generator failed"), std::string::npos)
        << outcome.err;
  }
  EXPECT_TRUE(namesInDir().empty());
}

TEST_F(CliOutputSafety, APlainListStreamsInFarLessMemoryThanItsSize) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
  }
  // 640 MB of passwords in 128 MiB of address space, program and threads included.
  ChildSetup setup = tool({"-n", "20000000", "-l", "30", "-p"});
  setup.standardOutputFile = "/dev/null";
  setup.addressSpaceLimit = rlim_t{128} << 20U;
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.termSignal << " " << outcome.err;
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CliOutputSafety, ANumberedListBeyondMemoryFailsBeforeAnyWorkAndPointsToPlain) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
  }
  writeText(dir_ / "keys.txt", "old");
  ChildSetup setup = tool({"-n", "9990000", "-l", "100", "-o", "keys.txt"});
  setup.addressSpaceLimit = rlim_t{256} << 20U;
  const ChildOutcome outcome = runChild(setup, scratch_);
  EXPECT_EQ(outcome.exitCode, 255) << outcome.err;
  EXPECT_NE(outcome.err.find("--plain"), std::string::npos) << outcome.err;
  EXPECT_EQ(readWholeFile(dir_ / "keys.txt"), "old");
  EXPECT_EQ(namesInDir(), std::vector<std::string>{"keys.txt"});
}

TEST_F(CliOutputSafety, AReaderThatGoesAwayEndsTheRunAtOnceAndQuietly) {
  ChildSetup setup = tool({"-n", "2000000000", "-p"});
  setup.pipeStandardOutput = true;
  ChildProcess child(setup, scratch_);
  std::array<char, 32> firstLine{};
  ASSERT_EQ(::read(child.outputPipe(), firstLine.data(), firstLine.size()), 32);
  EXPECT_EQ(std::string_view(firstLine.data() + 30, 2), "\r\n");
  child.closeOutputPipe();
  // Were the run to go on, this would wait for two billion lines: the test would hang.
  const ChildOutcome outcome = child.wait();
  EXPECT_TRUE(outcome.termSignal == SIGPIPE || outcome.exitCode == 141)
      << outcome.exitCode << " " << outcome.termSignal;
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CliOutputSafety, ACrashLeavesNoCoreFile) {
  if (readWholeFile("/proc/sys/kernel/core_pattern").rfind('|', 0) == 0) {
    GTEST_SKIP() << "core files go to a handler on this machine, not to the working folder";
  }
  // Far more than can be written before the signal comes, however fast the machine.
  ChildSetup setup = tool({"-n", "2000000000", "-l", "60", "-p"});
  setup.standardOutputFile = "/dev/null";
  setup.coreFileLimit = RLIM_INFINITY;
  ChildProcess child(setup, scratch_);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.sendSignal(SIGABRT);
  const ChildOutcome outcome = child.wait();
  EXPECT_EQ(outcome.termSignal, SIGABRT);
  EXPECT_FALSE(outcome.dumpedCore);
  EXPECT_TRUE(namesInDir().empty());
}

TEST_F(CliOutputSafety, NoProgressBarAmongPasswordsOnTheSameTerminal) {
  // script runs the tool on a terminal of its own, standard output and error both on it; what
  // the terminal shows lands in script's standard output.
  const auto screenOf = [&](const std::string& args) {
    ChildSetup setup;
    setup.arguments = {"/usr/bin/script", "-qec", std::string(QH_CLI_PATH) + " " + args,
                       "/dev/null"};
    setup.workingDirectory = dir_;
    return runChild(setup, scratch_).out;
  };
  // Some seconds of passwords through a terminal: long past the half second after which a bar
  // would show.
  const std::string passwords = screenOf("-n 6000000 -l 8 -k digits -p");
  EXPECT_GE(passwords.size(), std::size_t{6000000} * 10);
  EXPECT_EQ(passwords.find('%'), std::string::npos);
  // With the passwords elsewhere the terminal shows the bar alone: it is there, and gone at the
  // end. The pipe's reader starts a second late, so the run outlasts the half second on any
  // machine.
  const std::string bar = screenOf("-n 3000000 -l 30 -p | (sleep 1; cat > /dev/null)");
  EXPECT_NE(bar.find("100%"), std::string::npos) << bar;
  EXPECT_EQ(bar.substr(bar.find_last_of('\r', bar.size() - 2)).find('#'), std::string::npos)
      << "the last line still shows the bar";
}

}  // namespace
}  // namespace qinghe::testing

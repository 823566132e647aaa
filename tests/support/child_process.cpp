/*
 * Starts a program for tests with fork and execve, without a shell. The constructor builds the
 * argument and environment vectors, chooses scratch files for standard output and error (or a pipe
 * for output), and forks. In the child, the standard streams are redirected, signals are reset,
 * and the limits, working directory and user are applied before exec. The parent keeps the pid:
 * wait reaps it, decodes the status and reads the captured files. The destructor kills and reaps a
 * child not yet waited for and removes the scratch files; runChild is construction followed by
 * wait.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qinghe::testing {

namespace {

// The pointers point into the strings themselves, so the vector of strings must outlive them and
// must not be resized; the trailing null is the terminator execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::filesystem::path uniqueScratchName(const std::filesystem::path& scratch, const char* stem) {
  // The process id keeps names apart between concurrent test processes, and the atomic counter
  // keeps them apart between children of one process.
  static std::atomic<unsigned> counter{0};
  std::string name = stem;
  name += '-';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(++counter);
  return scratch / name;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeChild(const ChildSetup& setup, const char* outPath, int outPipe,
                              const char* errPath, char* const* argv, char* const* envp) {
  // When a pipe's writing end is given it becomes standard output; otherwise the file is opened,
  // appending or truncating as the setup asks.
  const int out =
      outPipe >= 0
          ? outPipe
          : ::open(outPath, O_WRONLY | O_CREAT | (setup.appendStandardOutput ? O_APPEND : O_TRUNC),
                   0644);
  const int err = ::open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard input comes from /dev/null, so the program never waits on a terminal.
  const int in = ::open("/dev/null", O_RDONLY);
  // Exit code 126 marks a failed setup step and 127 a failed exec, so wait can tell them apart.
  if (out < 0 || err < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0) {
    ::_exit(126);
  }
  // The test runner may have set signals aside; the program meets them as a user's shell
  // gives them.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ}) {
    // Each signal is set back to its default disposition before exec.
    std::signal(signal, SIG_DFL);
  }
  // The blocked-signal mask survives fork and exec, so it is cleared as well.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (setup.addressSpaceLimit) {
    // The soft and hard limits are both set to the same value.
    const rlimit limit{*setup.addressSpaceLimit, *setup.addressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (setup.coreFileLimit) {
    const rlimit limit{*setup.coreFileLimit, *setup.coreFileLimit};
    ::setrlimit(RLIMIT_CORE, &limit);
  }
  if (setup.fileSizeLimit) {
    const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (!setup.workingDirectory.empty() && ::chdir(setup.workingDirectory.c_str()) != 0) {
    ::_exit(126);
  }
  // The group is changed first, because once the user id is dropped the process may no longer
  // change its group; the same number serves as both ids.
  if (setup.user && (::setgid(*setup.user) != 0 || ::setuid(*setup.user) != 0)) {
    ::_exit(126);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ChildProcess::ChildProcess(const ChildSetup& setup, const std::filesystem::path& scratch)
    : outPath_(setup.standardOutputFile.empty() ? uniqueScratchName(scratch, "out")
                                                : setup.standardOutputFile),
      errPath_(uniqueScratchName(scratch, "err")),
      captureOut_(setup.standardOutputFile.empty()) {
  // A copy is taken because pointersTo needs writable strings.
  std::vector<std::string> arguments = setup.arguments;
  // An added setting takes the place of this process's own of the same name: the C library
  // reads the first of two.
  const auto added = [&](std::string_view entry) {
    // The name keeps its '=', so an added "PATH=..." replaces PATH but not a setting such as
    // PATHX.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(setup.addedEnvironment.begin(), setup.addedEnvironment.end(),
                       [&](const std::string& setting) { return setting.starts_with(name); });
  };
  std::vector<std::string> environment;
  // Everything that allocates is done before fork, since only async-signal-safe calls may run in
  // the child.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!added(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  environment.insert(environment.end(), setup.addedEnvironment.begin(),
                     setup.addedEnvironment.end());
  const std::vector<char*> argv = pointersTo(arguments);
  const std::vector<char*> envp = pointersTo(environment);
  // The paths are converted to strings before fork for the same reason.
  const std::string outPath = outPath_.string();
  const std::string errPath = errPath_.string();
  std::array<int, 2> ends{-1, -1};
  if (setup.pipeStandardOutput) {
    // With a pipe there is no output file to read back or remove.
    captureOut_ = false;
    // O_CLOEXEC closes both ends at exec; dup2 in the child gives standard output a copy without
    // that flag, so only it stays open.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
  }
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    becomeChild(setup, outPath.c_str(), ends[1], errPath.c_str(), argv.data(), envp.data());
  }
  // The parent closes the writing end so the reader sees end of file once the child's own copy is
  // gone.
  if (setup.pipeStandardOutput) {
    ::close(ends[1]);
    pipe_ = ends[0];
  }
}

ChildProcess::~ChildProcess() {
  // The reading end is closed before the child is killed.
  closeOutputPipe();
  // A child not yet reaped by wait is killed and reaped here, so it does not outlive the object as
  // a zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(errPath_, ignored);
  if (captureOut_) {
    std::filesystem::remove(outPath_, ignored);
  }
}

void ChildProcess::closeOutputPipe() {
  if (pipe_ >= 0) {
    ::close(pipe_);
    pipe_ = -1;
  }
}

void ChildProcess::sendSignal(int signal) const {
  ::kill(pid_, signal);
}

ChildOutcome ChildProcess::wait() {
  int status = 0;
  // waitpid is retried while a signal interrupts it.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // After reaping, the pid is cleared so the destructor does not signal a process id that may
  // since have been reused.
  pid_ = -1;
  ChildOutcome outcome;
  if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.termSignal = WTERMSIG(status);
    // A core is reported only when a signal ended the child.
    outcome.dumpedCore = WCOREDUMP(status);
  }
  if (captureOut_) {
    outcome.out = readWholeFile(outPath_);
  }
  outcome.err = readWholeFile(errPath_);
  return outcome;
}

ChildOutcome runChild(const ChildSetup& setup, const std::filesystem::path& scratch) {
  // The outcome is read before the destructor removes the scratch files.
  ChildProcess child(setup, scratch);
  return child.wait();
}

}  // namespace qinghe::testing

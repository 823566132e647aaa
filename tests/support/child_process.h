#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qinghe::testing {

// How to start a program: an argument vector (no shell, so any byte in an argument is safe) and
// what the child gets besides.
struct ChildSetup {
  std::vector<std::string> arguments;         // arguments[0] is the program's path
  std::vector<std::string> addedEnvironment;  // "NAME=value", over this process's own of NAME
  std::filesystem::path workingDirectory;     // empty: this process's own
  // Standard output goes to this file (created, or appended to); empty: captured.
  std::filesystem::path standardOutputFile;
  bool appendStandardOutput = false;
  // Standard output is a pipe whose reading end the test holds (ChildProcess::outputPipe).
  bool pipeStandardOutput = false;
  std::optional<rlim_t> addressSpaceLimit;  // bytes, as `ulimit -v`
  std::optional<rlim_t> coreFileLimit;      // bytes, as `ulimit -c`
  std::optional<rlim_t> fileSizeLimit;      // bytes, as `ulimit -f`
  std::optional<uid_t> user;  // run as this user (and its group), for permission tests
};

struct ChildOutcome {
  int exitCode = -1;   // when it exited
  int termSignal = 0;  // when a signal ended it
  bool dumpedCore = false;
  std::string out;  // captured standard output
  std::string err;  // standard error
};

// A running child. Its standard output and error are kept in files in `scratch`.
class ChildProcess {
 public:
  ChildProcess(const ChildSetup& setup, const std::filesystem::path& scratch);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  // The reading end of standard output's pipe, when asked for.
  [[nodiscard]] int outputPipe() const { return pipe_; }
  // The reader goes away.
  void closeOutputPipe();
  void sendSignal(int signal) const;
  // Waits for the end and reads what the child wrote.
  ChildOutcome wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path outPath_;
  std::filesystem::path errPath_;
  bool captureOut_ = true;
  int pipe_ = -1;
};

// Starts, waits, gives the outcome.
ChildOutcome runChild(const ChildSetup& setup, const std::filesystem::path& scratch);

std::string readWholeFile(const std::filesystem::path& path);

}  // namespace qinghe::testing

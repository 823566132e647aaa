// Linux: the new content is an unnamed file (O_TMPFILE) in the target's folder until it is
// complete and on disk; only then does it get a name. Where the file system cannot make unnamed
// files, a named temporary file is used, and the usual termination signals remove it first.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/output_file.h"
#include "platform/posix/write_all.h"

namespace qinghe::platform {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;
// Direct writes go in whole blocks from aligned memory at aligned offsets; 4096 covers every
// disk's logical block.
constexpr std::size_t kDirectAlignment = 4096;
constexpr std::size_t kStagingBytes = std::size_t{8} << 20U;

WriteFailure failure(int error) {
  return WriteFailure{std::strerror(error)};
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The signals that end a process by default while a large file is written: those a user, a
// terminal or a limit sends, which are held back around a rename, and those of a crash, after
// which no password may stay on the disk either. The handler may only use async-signal-safe
// calls: the path is prepared before the file exists.
constexpr std::array kHeldSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU};
constexpr std::array kCleanupSignals = {SIGINT,  SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU,
                                        SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
std::array<char, PATH_MAX + 1> pendingTemporary{};
volatile std::sig_atomic_t temporaryPending = 0;

extern "C" void removeTemporaryAndDie(int signal) {
  if (temporaryPending != 0) {
    ::unlink(pendingTemporary.data());
    temporaryPending = 0;
  }
  // The signal is blocked while its handler runs: it ends the process as soon as this returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

sigset_t heldSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kHeldSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

// Holds the termination signals back for the few calls that must not be cut in two.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = heldSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// A short name nobody else uses in the folder, so that a target name at the file system's limit
// still leaves room for it.
std::string temporaryName(unsigned attempt) {
  static unsigned counter = 0;
  return ".qh-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(attempt) + ".tmp";
}

// Follows the symbolic links of the last component, where the file itself may not exist yet.
// Gives the path to write or an errno.
int resolveLinks(std::string& path) {
  for (int followed = 0;; ++followed) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(entry.st_mode)) {
      return 0;
    }
    if (followed == kMaxLinks) {
      return ELOOP;
    }
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      return errno;
    }
    if (static_cast<std::size_t>(length) >= target.size()) {
      return ENAMETOOLONG;
    }
    const std::string next(target.data(), static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : folderOf(path) + "/" + next;
  }
}

}  // namespace

struct OutputFile::State {
  enum class Mode { replace, inPlace, standardOutput };

  std::filesystem::path target;
  Mode mode = Mode::replace;
  int fd = -1;
  int folderFd = -1;
  std::string name;       // of the target, in the folder
  std::string temporary;  // a named temporary file, when unnamed ones cannot be had
  bool unnamed = false;
  std::uint64_t written = 0;  // bytes of the new content so far
  // Where the content waits to go to the disk directly (O_DIRECT), past the page cache: a
  // gigabyte through the page cache costs the kernel several times what the disk takes, and
  // fills memory with a second copy of the passwords. Empty where the file system has no direct
  // writes.
  char* staging = nullptr;
  std::size_t staged = 0;
  std::array<struct sigaction, kCleanupSignals.size()> previousActions{};

  ~State() { discard(); }
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void discard() noexcept {
    if (!temporary.empty()) {
      {
        const SignalsHeld held;
        ::unlinkat(folderFd, temporary.c_str(), 0);
        temporaryPending = 0;
      }
      restoreSignals();
      temporary.clear();
    }
    releaseStaging();
    if (fd >= 0 && mode != Mode::standardOutput) {
      ::close(fd);
    }
    fd = -1;
    if (folderFd >= 0) {
      ::close(folderFd);
      folderFd = -1;
    }
  }

  // Only where the signal would end the process anyway: one that is ignored or handled by the
  // program stays so.
  void installSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
      ::sigaction(kCleanupSignals[i], nullptr, &previousActions[i]);
      if (previousActions[i].sa_handler == SIG_DFL &&
          (previousActions[i].sa_flags & SA_SIGINFO) == 0) {
        ::sigaction(kCleanupSignals[i], &action, nullptr);
      }
    }
  }

  void restoreSignals() noexcept {
    for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
      ::sigaction(kCleanupSignals[i], &previousActions[i], nullptr);
    }
  }

  int createNamedTemporary(const std::string& folder) {
    const SignalsHeld held;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = temporaryName(attempt);
      const std::string full = folder + "/" + candidate;
      if (full.size() >= pendingTemporary.size()) {
        return ENAMETOOLONG;
      }
      // Armed before the file exists: a signal can come the moment it does.
      std::memcpy(pendingTemporary.data(), full.c_str(), full.size() + 1);
      installSignalCleanup();
      temporaryPending = 1;
      fd = ::openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        temporary = candidate;
        return 0;
      }
      const int error = errno;
      temporaryPending = 0;
      restoreSignals();
      if (error != EEXIST) {
        return error;
      }
    }
    return EEXIST;
  }

  void startDirectWrites() {
    void* memory =
        ::mmap(nullptr, kStagingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      return;  // the page cache it is
    }
    (void)::madvise(memory, kStagingBytes, MADV_DONTDUMP);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) {
      ::munmap(memory, kStagingBytes);
      return;
    }
    staging = static_cast<char*>(memory);
  }

  void releaseStaging() noexcept {
    if (staging != nullptr) {
      ::explicit_bzero(staging, kStagingBytes);
      ::munmap(staging, kStagingBytes);
      staging = nullptr;
      staged = 0;
    }
  }

  // Back to the page cache, for the unaligned end or where direct writes are refused.
  int stopDirectWrites() {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) != 0) {
      return errno;
    }
    return 0;
  }

  // The staged bytes out: whole blocks directly, then (at the end) the rest through the cache.
  int writeStaged(bool last) {
    const std::size_t direct = staged & ~(kDirectAlignment - 1);
    std::size_t done = 0;
    while (done < direct) {
      const ssize_t n = ::write(fd, staging + done, direct - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && errno != EINVAL) {
        return errno;
      }
      // Refused (a short write left the offset unaligned, or the file system will not): the
      // rest goes through the cache.
      break;
    }
    const bool throughCache = last || done < direct;
    if (throughCache) {
      if (const int error = stopDirectWrites(); error != 0) {
        return error;
      }
      if (const int error = writeAll(fd, std::string_view(staging + done, staged - done));
          error != 0) {
        return error;
      }
      releaseStaging();
      return 0;
    }
    staged = 0;
    return 0;
  }

  int stage(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t take = std::min(bytes.size(), kStagingBytes - staged);
      std::memcpy(staging + staged, bytes.data(), take);
      staged += take;
      bytes.remove_prefix(take);
      if (staged == kStagingBytes) {
        if (const int error = writeStaged(false); error != 0) {
          return error;
        }
        if (staging == nullptr) {
          return writeAll(fd, bytes);  // direct writes were refused: the rest as it comes
        }
      }
    }
    return 0;
  }

  int openReplacement(const std::string& path) {
    const std::string folder = folderOf(path);
    name = nameOf(path);
    folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
      return errno;
    }
    fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      unnamed = true;
      startDirectWrites();
      return 0;
    }
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return errno;
    }
    const int error = createNamedTemporary(folder);
    if (error == 0) {
      startDirectWrites();
    }
    return error;
  }

  // Gives the complete unnamed file the target's name.
  int nameUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) {
      return errno;
    }
    // A file cannot be linked over another: it gets a name of its own first, which the rename
    // then takes away. The signals wait, so that no interruption leaves that name behind.
    const SignalsHeld held;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = temporaryName(attempt);
      if (::linkat(AT_FDCWD, self.c_str(), folderFd, candidate.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) {
          continue;
        }
        return errno;
      }
      if (::renameat(folderFd, candidate.c_str(), folderFd, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folderFd, candidate.c_str(), 0);
        return error;
      }
      return 0;
    }
    return EEXIST;
  }

  int nameNamed() {
    const SignalsHeld held;
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
      return errno;
    }
    temporaryPending = 0;
    temporary.clear();
    restoreSignals();
    return 0;
  }
};

OutputFile::OutputFile(std::filesystem::path target) : state_(std::make_unique<State>()) {
  state_->target = std::move(target);
}

OutputFile::~OutputFile() = default;

std::optional<WriteFailure> OutputFile::open() {
  State& s = *state_;
  std::string path = s.target.string();
  if (path.empty()) {
    return failure(ENOENT);
  }
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      return failure(EISDIR);
    }
    struct stat standardOutput {};
    if (::fstat(STDOUT_FILENO, &standardOutput) == 0 && standardOutput.st_dev == existing.st_dev &&
        standardOutput.st_ino == existing.st_ino) {
      // Written through the descriptor the process was given: its append mode and what was
      // written before stay.
      s.mode = State::Mode::standardOutput;
      s.fd = STDOUT_FILENO;
      return std::nullopt;
    }
    if (!S_ISREG(existing.st_mode)) {
      // Replacing a device or a pipe would put a file in its place.
      s.mode = State::Mode::inPlace;
      s.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      return s.fd < 0 ? std::optional(failure(errno)) : std::nullopt;
    }
    // As the shell's `>` would: a file the user may not write is not replaced either.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      return failure(errno);
    }
  } else if (errno != ENOENT) {
    return failure(errno);
  }
  // Through links to the file itself (or where it is to be), so that the link stays a link.
  if (const int error = resolveLinks(path); error != 0) {
    return failure(error);
  }
  if (const int error = s.openReplacement(path); error != 0) {
    s.discard();
    return failure(error);
  }
  return std::nullopt;
}

std::optional<WriteFailure> OutputFile::write(std::string_view bytes) {
  State& s = *state_;
  if (s.staging != nullptr) {
    if (const int error = s.stage(bytes); error != 0) {
      return failure(error);
    }
    return std::nullopt;
  }
  if (const int error = writeAll(s.fd, bytes); error != 0) {
    return failure(error);
  }
  if (s.mode == State::Mode::replace) {
    // The disk starts on these bytes now, while the next are written, rather than all at once
    // at the commit's fsync. Only a request: the fsync still decides.
    (void)::sync_file_range(s.fd, static_cast<off_t>(s.written), static_cast<off_t>(bytes.size()),
                            SYNC_FILE_RANGE_WRITE);
    s.written += bytes.size();
  }
  return std::nullopt;
}

std::optional<WriteFailure> OutputFile::commit() {
  State& s = *state_;
  if (s.mode == State::Mode::standardOutput) {
    return std::nullopt;
  }
  if (s.mode == State::Mode::inPlace) {
    const int closed = ::close(s.fd);
    s.fd = -1;
    return closed != 0 ? std::optional(failure(errno)) : std::nullopt;
  }
  if (s.staging != nullptr) {
    if (const int error = s.writeStaged(true); error != 0) {
      s.discard();
      return failure(error);
    }
  }
  if (::fsync(s.fd) != 0) {
    const int error = errno;
    s.discard();
    return failure(error);
  }
  if (const int error = s.unnamed ? s.nameUnnamed() : s.nameNamed(); error != 0) {
    s.discard();
    return failure(error);
  }
  // The new name reaches the disk with the folder; until then a power cut could lose it.
  const int synced = ::fsync(s.folderFd);
  const int error = errno;
  s.discard();
  return synced != 0 ? std::optional(failure(error)) : std::nullopt;
}

}  // namespace qinghe::platform

// Preloaded into the command-line tool: flushing a folder fails, as it can on a failing disk or
// a network file system, after the new file already has its name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" int fsync(int fd) {
  struct stat entry {};
  if (::fstat(fd, &entry) == 0 && S_ISDIR(entry.st_mode)) {
    errno = EIO;
    return -1;
  }
  return ::fdatasync(fd);
}

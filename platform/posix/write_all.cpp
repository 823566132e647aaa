/*
 * Pushes every byte through ::write, resuming after EINTR and short writes, and returns the
 * failing errno or 0.
 */
#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace qinghe::platform {

int writeAll(int fd, std::string_view bytes) noexcept {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    // A write of zero bytes with bytes still left would loop forever, so it ends as EIO.
    if (written == 0) {
      return EIO;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace qinghe::platform

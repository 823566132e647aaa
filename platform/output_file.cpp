#include "platform/output_file.h"

#include <algorithm>

namespace qinghe::platform {

namespace {
// Large reports go out in pieces of this size so that progress can be shown.
constexpr std::size_t kWritePiece = std::size_t{16} << 20U;
}  // namespace

std::optional<WriteFailure> writeFile(const std::filesystem::path& target, std::string_view bytes,
                                      const WriteProgress& progress) {
  OutputFile file(target);
  if (auto failure = file.open()) {
    return failure;
  }
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t piece = std::min(bytes.size() - done, kWritePiece);
    if (auto failure = file.write(bytes.substr(done, piece))) {
      return failure;
    }
    done += piece;
    if (progress) {
      progress(done, bytes.size());
    }
  }
  return file.commit();
}

}  // namespace qinghe::platform

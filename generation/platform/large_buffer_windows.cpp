// Windows: the process heap; large blocks are mapped by the system on its own.
#include <cstdlib>

#include "generation/large_buffer.h"

namespace qinghe {

char* allocateLargeBuffer(std::size_t size) noexcept {
  return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

char* allocateClearedLargeBuffer(std::size_t size) noexcept {
  return static_cast<char*>(std::calloc(size == 0 ? 1 : size, 1));
}

void prepareForWriting(char* /*from*/, std::size_t /*size*/) noexcept {}

void releaseLargeBuffer(char* buffer, std::size_t /*size*/) noexcept {
  std::free(buffer);
}

}  // namespace qinghe

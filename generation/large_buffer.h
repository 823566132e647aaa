#pragma once

#include <cstddef>

namespace qinghe {

// Storage for a list or a report, which may be gigabytes. The platform's file may back a large
// buffer with huge pages, which makes filling it several times cheaper. Neither clears memory.
// Gives nullptr when the bytes cannot be had.
char* allocateLargeBuffer(std::size_t size) noexcept;
void releaseLargeBuffer(char* buffer, std::size_t size) noexcept;
// The same with every byte 0, as fresh pages of the system come: nothing is written twice.
// Released with releaseLargeBuffer.
char* allocateClearedLargeBuffer(std::size_t size) noexcept;
// Asks the system for the pages of part of a large buffer that is about to be written, all in
// one call, which costs less than a fault per page. Only advice: the bytes read the same after
// it, and writing without it works the same. Safe on several threads for disjoint parts.
void prepareForWriting(char* from, std::size_t size) noexcept;

}  // namespace qinghe

// Linux: every list and report buffer is mapped on its own and kept out of core dumps. Unmapped
// pages go back to the kernel, which clears them before anyone else gets them.
//
// No transparent huge pages: measured on a virtual machine whose free memory goes back to the
// host after a few idle seconds, a gigabyte of huge pages took 2.2 to 2.5 s to clear after a
// pause (against 0.6 s in small pages), and the same 0.35 s as small pages' 0.5 s only right
// after another run. A user starts the tool after a pause.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "generation/large_buffer.h"

namespace qinghe {

namespace {

// More than the machine's memory cannot be touched without the kernel killing the process
// halfway; the system may still grant the address space, so it is asked first.
bool fitsInMemory(std::size_t size) {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pages <= 0 || pageSize <= 0 ||
         size / static_cast<std::size_t>(pageSize) < static_cast<std::size_t>(pages);
}

}  // namespace

char* allocateLargeBuffer(std::size_t size) noexcept {
  if (!fitsInMemory(size)) {
    return nullptr;
  }
  const std::size_t mapped = size == 0 ? 1 : size;
  void* buffer =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (buffer == MAP_FAILED) {
    return nullptr;
  }
  // Passwords have no place in a core file, even where core dumps are on.
  (void)::madvise(buffer, mapped, MADV_DONTDUMP);
  return static_cast<char*>(buffer);
}

char* allocateClearedLargeBuffer(std::size_t size) noexcept {
  // An anonymous mapping reads as zeros until written.
  return allocateLargeBuffer(size);
}

void prepareForWriting(char* from, std::size_t size) noexcept {
  // Measured on 1.25 GB: 0.29 s of the kernel's time against 0.4 to 0.5 s in page faults.
  // Kernels before 5.14 refuse the advice, which changes nothing.
  const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto address = reinterpret_cast<std::uintptr_t>(from);
  // Whole pages inside the part: a page shared with a neighbour's part is left to its fault.
  const std::uintptr_t skip = (pageSize - address % pageSize) % pageSize;
  if (size > skip) {
    const std::size_t pages = (size - skip) / pageSize * pageSize;
    if (pages > 0) {
      (void)::madvise(from + skip, pages, MADV_POPULATE_WRITE);
    }
  }
}

void releaseLargeBuffer(char* buffer, std::size_t size) noexcept {
  if (buffer != nullptr) {
    ::munmap(buffer, size == 0 ? 1 : size);
  }
}

}  // namespace qinghe

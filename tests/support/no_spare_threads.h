#pragma once

#if defined(__GLIBC__)
#include <pthread.h>

#include <cstddef>

namespace qinghe::testing {

// While one lives, no new thread of this process can start: every thread is given a stack of a
// terabyte, which the system cannot map, as under a tight memory limit.
class NoSpareThreads {
 public:
  static constexpr bool kAvailable = true;

  NoSpareThreads() {
    pthread_attr_t attributes;
    pthread_getattr_default_np(&attributes);
    pthread_attr_getstacksize(&attributes, &saved_);
    pthread_attr_setstacksize(&attributes, std::size_t{1} << 40U);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  ~NoSpareThreads() {
    pthread_attr_t attributes;
    pthread_getattr_default_np(&attributes);
    pthread_attr_setstacksize(&attributes, saved_);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  NoSpareThreads(const NoSpareThreads&) = delete;
  NoSpareThreads& operator=(const NoSpareThreads&) = delete;

 private:
  std::size_t saved_ = 0;
};

}  // namespace qinghe::testing

#else

namespace qinghe::testing {

// Elsewhere there is no such switch: the tests that need it skip themselves.
class NoSpareThreads {
 public:
  static constexpr bool kAvailable = false;
};

}  // namespace qinghe::testing

#endif

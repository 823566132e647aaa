# Linux release builds get the hardening that Debian's own packages get from dpkg-buildflags:
# checked string and memory functions, a strong stack protector, and a read-only GOT once the
# program has started (relro and bindnow; PIE is the compiler's default on Debian). Not in
# the sanitizer or fuzzing builds, which bring their own instrumentation.
if(NOT WIN32 AND NOT QH_SANITIZE AND NOT QH_BUILD_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The project's version reaches the code, the Windows resources, the manifest, the packages and
# the metainfo from one place: project(... VERSION ...) in the top-level CMakeLists.txt.
# build/<preset>/generated/version.h holds it for C++ and for the resource compiler; every
# target that links qh_generation (and so every program) already has that folder on its
# include path; qh_version gives it to anything else.
if(NOT PROJECT_VERSION_PATCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "project(... VERSION major.minor.patch) is needed, not '${PROJECT_VERSION}'")
endif()
set(QH_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in" "${QH_GENERATED_DIR}/version.h" @ONLY)
add_library(qh_version INTERFACE)
target_include_directories(qh_version INTERFACE "${QH_GENERATED_DIR}")

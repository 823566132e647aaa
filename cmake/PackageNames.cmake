# The names the packages and the installed files use, in one place.
include(GNUInstallDirs)

# The Debian package, the zip and /usr/share/doc/<package>.
set(QH_PACKAGE_NAME "qinghe-passgen" CACHE STRING "Name of the Debian package and of the zip")
set(QH_GUI_NAME "qinghe-passgen")       # the desktop program
set(QH_CLI_NAME "qinghe-passgen-cli")   # the command-line tool
set(QH_DESKTOP_ID "qinghe-passgen.desktop")
set(QH_APP_ID "io.github.qinghe.passgen")  # AppStream component id
set(QH_HOMEPAGE "https://github.com/qinghe/passgen")
set(QH_MAINTAINER "Qinghe Studio <keygen@example.com>")

# Programs go to bin/ on Linux and beside each other at the top of the zip on Windows.
if(WIN32)
  set(QH_INSTALL_BINDIR ".")
else()
  set(QH_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
endif()

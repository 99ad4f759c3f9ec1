# What the cross builds' dependency projects (cmake/windows-deps, cmake/web-deps) share: the sources they
# build, from Debian's source packages, and where they install them.
set(LIBJPEG_TARBALL "" CACHE FILEPATH "libjpeg-turbo source tarball (scripts/fetch-libjpeg-source)")
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source (Debian's googletest)")
set(DEPS_PREFIX "${CMAKE_BINARY_DIR}/prefix" CACHE PATH "Where the libraries are installed")
if(NOT EXISTS "${LIBJPEG_TARBALL}")
    message(FATAL_ERROR "LIBJPEG_TARBALL must name the libjpeg-turbo source tarball")
endif()

include_guard(GLOBAL)
# Release builds (scripts/release-deb, scripts/release-windows) leave the folders of the checkout and of the
# build out of what the compiler writes, debug information and __FILE__ alike, as Debian's package builds do:
# the debug information feeds the build ID, which the stripped executable keeps, so the same sources give the
# same bytes in any folder. Off by default: a debugger then needs telling where the sources are
# (`set substitute-path /usr/src/magicnumber <checkout>` in gdb).
option(REPRODUCIBLE "Leave the checkout's and the build's folders out of the binaries" OFF)
if(REPRODUCIBLE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The build folder may lie inside the checkout: GCC takes the last option that matches.
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/magicnumber
        -ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/magicnumber/build)
endif()

include_guard(GLOBAL)
# Release builds (Release, RelWithDebInfo, MinSizeRel) of every target carry the usual hardening:
# fortified libc calls and stack protector; on Linux a position-independent executable, full RELRO, a
# non-executable stack and CET's branch protection; on Windows ASLR (64-bit) and DEP. Sanitized and
# fuzzing builds go without: fortified calls would bypass AddressSanitizer's checks of the same functions.
option(HARDENING "Harden release builds" ON)

set(PROJECT_HARDENED OFF)
if(HARDENING AND NOT SANITIZE AND NOT FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(PROJECT_HARDENED ON)
endif()

if(PROJECT_HARDENED)
    if(NOT WIN32)
        include(CheckPIESupported)
        check_pie_supported(OUTPUT_VARIABLE pie_problem LANGUAGES CXX)
        if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
            message(FATAL_ERROR "The toolchain cannot link position-independent executables: ${pie_problem}")
        endif()
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    endif()

    # Some toolchains (and distribution build flags in CXXFLAGS) define _FORTIFY_SOURCE already;
    # defining it again would be a redefinition warning, or a lower level than theirs.
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -O2)
    check_cxx_source_compiles("
        #include <cstdio>
        #ifndef _FORTIFY_SOURCE
        #error not fortified
        #endif
        int main() { return 0; }" TOOLCHAIN_DEFINES_FORTIFY_SOURCE)
    unset(CMAKE_REQUIRED_FLAGS)
    if(NOT TOOLCHAIN_DEFINES_FORTIFY_SOURCE)
        # Only optimised builds (all release builds are) can fortify.
        add_compile_definitions(_FORTIFY_SOURCE=2)
    endif()

    add_compile_options(-fstack-protector-strong)
    if(WIN32)
        # mingw-w64's stack protector and fortified calls live in libssp, which the driver links (statically,
        # as the whole runtime is) when it links with the option. The image is relocatable, with
        # 64-bit ASLR, and its data not executable. GCC 12 has no Control Flow Guard (-mguard=cf).
        add_link_options(-fstack-protector-strong LINKER:--dynamicbase,--nxcompat,--high-entropy-va)
    else()
        # Intel CET: indirect branch targets marked (endbr64) and returns checked against a shadow stack.
        add_compile_options(-fcf-protection=full)
        add_link_options(LINKER:-z,relro,-z,now LINKER:-z,noexecstack)
    endif()
endif()

# A test that the built executable `target` really carries the hardening above.
# Registered only in hardened builds, which are the only ones that should pass it.
function(hardening_test target)
    if(PROJECT_HARDENED AND BUILD_TESTING AND TARGET ${target})
        add_test(NAME hardening_${target}
            COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-hardening $<TARGET_FILE:${target}>)
    endif()
endfunction()

# The shipped executable must carry the hardening; a test binary stands in until it exists.
# Deferred to the end of the top directory, where every target has been defined.
function(hardening_register_tests)
    if(TARGET magicnumber)
        hardening_test(magicnumber)
    else()
        hardening_test(numerology_test)
    endif()
endfunction()
cmake_language(DEFER CALL hardening_register_tests)

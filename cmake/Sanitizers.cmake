include_guard(GLOBAL)
# SANITIZE=address,undefined (or any -fsanitize= list) instruments every target of ours, compile and link.
# Undefined behaviour aborts instead of printing and going on, so a test that hits it fails.
# FUZZ=ON (clang only) adds libFuzzer's coverage instrumentation and builds the targets in fuzz/.
set(SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
option(FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

# The one place for suppressions of reports from code that is not ours; see the file's header.
set(SANITIZER_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/cmake/sanitizer-suppressions/lsan.supp)

# Runtime options of every sanitized test; tests add them to their own ENVIRONMENT where they set one.
set(SANITIZER_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${SANITIZER_SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

if(FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "FUZZ=ON needs clang and its libFuzzer runtime (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    if(NOT SANITIZE)
        set(SANITIZE "address,undefined" CACHE STRING "" FORCE)
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(SANITIZE)
    add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${SANITIZE})
    if(SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()

    # Every test run by CTest in this build, however it was added, gets the runtime options:
    # the file is read by ctest before it starts any test, and tests inherit its environment.
    set(environment_script "")
    foreach(assignment IN LISTS SANITIZER_TEST_ENVIRONMENT)
        string(FIND "${assignment}" "=" split)
        string(SUBSTRING "${assignment}" 0 ${split} variable)
        math(EXPR split "${split} + 1")
        string(SUBSTRING "${assignment}" ${split} -1 value)
        string(APPEND environment_script "set(ENV{${variable}} \"${value}\")\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake "${environment_script}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
        TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake)
endif()

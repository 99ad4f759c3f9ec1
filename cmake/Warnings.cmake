# Every target of ours compiles with the same warnings; WARNINGS_AS_ERRORS turns them into errors.
function(project_warnings target)
    # Descriptions are designated initializers that leave the defaults out on purpose.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wno-missing-field-initializers)
    if(WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()


# Embeds files in `target` under resource names, for backend::LoadResource to find:
# platform_add_resources(target NAME file NAME file ...).
function(platform_add_resources target)
    set(pairs ${ARGN})
    if(WIN32)
        # A resource script of RCDATA entries, compiled into the target by the resource compiler.
        set(script "")
        while(pairs)
            list(POP_FRONT pairs name file)
            get_filename_component(path "${file}" ABSOLUTE)
            string(APPEND script "${name} RCDATA \"${path}\"\n")
        endwhile()
        file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc" CONTENT "${script}")
        target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
        return()
    endif()
    if(EMSCRIPTEN)
        # A source of byte arrays, written when the files change (cmake/embed-resources.cmake).
        set(list "")
        set(files)
        while(pairs)
            list(POP_FRONT pairs name file)
            get_filename_component(path "${file}" ABSOLUTE)
            string(APPEND list "${name} ${path}\n")
            list(APPEND files "${path}")
        endwhile()
        set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
        file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt" CONTENT "${list}")
        add_custom_command(OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -DLIST=${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt -DOUTPUT=${output}
                -P ${PROJECT_SOURCE_DIR}/cmake/embed-resources.cmake
            DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed-resources.cmake
                "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt"
            VERBATIM)
        target_sources(${target} PRIVATE "${output}")
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
        return()
    endif()
    # Qt's resource system, under the prefix ":/".
    set(files)
    while(pairs)
        list(POP_FRONT pairs name file)
        get_filename_component(path "${file}" ABSOLUTE)
        set_source_files_properties("${path}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
        list(APPEND files "${path}")
    endwhile()
    # Format 1 leaves out the files' modification times, so the same sources give the same executable.
    qt_add_resources(${target} "${target}" PREFIX "/" FILES ${files} OPTIONS --format-version 1)
endfunction()

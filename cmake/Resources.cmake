# Embeds files in `target` under resource names, for backend::LoadResource to find:
# platform_add_resources(target NAME file NAME file ...). An icon (.ico) is the form's and the application's
# icon by that name. A web build keeps them as files of its site instead (platform_web_site).
function(platform_add_resources target)
    set(pairs ${ARGN})
    if(WIN32)
        # A resource script of RCDATA entries, compiled into the target by the resource compiler; an icon is
        # an icon resource, which is what Windows loads for a window.
        set(script "")
        while(pairs)
            list(POP_FRONT pairs name file)
            get_filename_component(path "${file}" ABSOLUTE)
            if(path MATCHES "\\.ico$")
                string(APPEND script "${name} ICON \"${path}\"\n")
            else()
                string(APPEND script "${name} RCDATA \"${path}\"\n")
            endif()
        endwhile()
        file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc" CONTENT "${script}")
        target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
        return()
    endif()
    if(EMSCRIPTEN)
        # The files stay files of the site, fetched by the page beside the module and handed to it before
        # main runs (platform_web_site): the module is smaller, and the page draws a picture of them sooner.
        while(pairs)
            list(POP_FRONT pairs name file)
            get_filename_component(path "${file}" ABSOLUTE)
            set_property(TARGET ${target} APPEND PROPERTY PLATFORM_WEB_RESOURCES "${name}=${path}")
        endwhile()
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

# The Windows application manifest of a program (platform/win32/program.manifest.in) with its own assembly
# name and description, and the project's version: platform_windows_manifest(target NAME name DESCRIPTION text).
# Written on every host, as <binary dir>/<target>.manifest, for its checks; compiled into `target` where the
# target is Windows.
function(platform_windows_manifest target)
    cmake_parse_arguments(ARG "" "NAME;DESCRIPTION" "" ${ARGN})
    if(NOT ARG_NAME OR NOT ARG_DESCRIPTION)
        message(FATAL_ERROR "platform_windows_manifest(${target}): NAME and DESCRIPTION are needed")
    endif()
    set(PLATFORM_ASSEMBLY_NAME "${ARG_NAME}")
    # Four numbers, as an assembly's version has.
    set(PLATFORM_ASSEMBLY_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    set(PLATFORM_DESCRIPTION "${ARG_DESCRIPTION}")
    foreach(escape "&;&amp;" "<;&lt;" ">;&gt;" "\";&quot;")
        list(GET escape 0 from)
        list(GET escape 1 to)
        string(REPLACE "${from}" "${to}" PLATFORM_ASSEMBLY_NAME "${PLATFORM_ASSEMBLY_NAME}")
        string(REPLACE "${from}" "${to}" PLATFORM_DESCRIPTION "${PLATFORM_DESCRIPTION}")
    endforeach()
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/platform/win32/program.manifest.in ${manifest} @ONLY)
    if(WIN32)
        # CREATEPROCESS_MANIFEST_RESOURCE_ID (1), RT_MANIFEST (24)
        file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc CONTENT "1 24 \"${manifest}\"\n")
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
    endif()
endfunction()

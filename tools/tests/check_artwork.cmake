# Regenerates the artwork into OUT and compares it byte for byte with the committed files in RESOURCES.
# cmake -DMAKE_BACKGROUND=... -DMAKE_ICON=... -DRESOURCES=... -DOUT=... -P check_artwork.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

execute_process(COMMAND "${MAKE_BACKGROUND}" "${OUT}/background.jpg" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${MAKE_ICON}" "${OUT}/magicnumber.ico" "${OUT}/icons" COMMAND_ERROR_IS_FATAL ANY)

file(GLOB made RELATIVE "${OUT}" "${OUT}/icons/*.png")
file(GLOB committed RELATIVE "${RESOURCES}" "${RESOURCES}/icons/*.png")
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "icons/ differs: generated ${made}, committed ${committed}")
endif()

set(differ "")
foreach(name background.jpg magicnumber.ico ${made})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${RESOURCES}/${name}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND differ "${name}")
    endif()
endforeach()
if(differ)
    message(FATAL_ERROR "Not what the generators make: ${differ}. Rebuild them with the artwork target.")
endif()

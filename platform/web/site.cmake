# A program's web site from the page's templates (web/page/) and the program's own names:
#
#   platform_web_site(target
#       TITLE "..."  DESCRIPTION "..."  EXPORT_NAME createProgram
#       [ICONS icon-192.png icon-512.png ...]  [LANG ru]
#       TEXT_SOURCES folder...
#       FONT family weight font-file licence-file licence-name   (once for each font the windows name)
#   )
#
# makes the target `<target>_site`, part of `web_sites`: the folder <binary dir>/web/<target>/site with
# index.html, start.js, forms.css, the module (<output name>.js and .wasm), the program's resources
# (platform_add_resources, each under its file's name), fonts/ (each font cut to the
# characters the program shows, as WOFF2, with its licence as COPYING.<licence-name>), manifest.webmanifest
# with icons/ (their sizes read from the PNGs), and sw.js, whose caches carry the target's name. The windows
# of the first show are put into the page (scripts/web-snapshot), which needs the tests' puppeteer-core:
# PLATFORM_WEB_NODE_MODULES names its node_modules. TEXT_SOURCES are the program's folders whose texts the
# windows show; the layer adds its own. The layer's own font, Tahoma, comes first: its face is in forms.css.
# Each site is listed, in the order made, in <project binary dir>/web/sites.txt ("target<TAB>folder<TAB>the
# program's source folder", whose tests/*.test.js scripts/test-web runs against it).

set(WINE_FONT_DIR "/usr/share/wine/fonts" CACHE PATH "Where Debian's fonts-wine puts Tahoma")
set(PLATFORM_WEB_NODE_MODULES "" CACHE PATH "node_modules with puppeteer-core, for the page's snapshot")
find_program(PLATFORM_WASM_OPT wasm-opt REQUIRED)
find_program(PLATFORM_ZOPFLIPNG zopflipng REQUIRED)
find_program(PLATFORM_NODE node REQUIRED)
add_custom_target(web_sites)
file(WRITE ${PROJECT_BINARY_DIR}/web/sites.txt "")

# `text` made safe for an HTML attribute or text (`html`), a JSON string (`json`) or a JavaScript string
# in single quotes (`js`).
function(platform_web_escape out kind text)
    if(kind STREQUAL "html")
        string(REPLACE "&" "&amp;" text "${text}")
        string(REPLACE "<" "&lt;" text "${text}")
        string(REPLACE ">" "&gt;" text "${text}")
        string(REPLACE "\"" "&quot;" text "${text}")
    else()
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        if(kind STREQUAL "js")
            string(REPLACE "'" "\\'" text "${text}")
        endif()
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(platform_web_site target)
    cmake_parse_arguments(ARG "" "TITLE;DESCRIPTION;EXPORT_NAME;LANG" "ICONS;TEXT_SOURCES;FONT" ${ARGN})
    foreach(required TITLE DESCRIPTION EXPORT_NAME TEXT_SOURCES)
        if(NOT ARG_${required})
            message(FATAL_ERROR "platform_web_site(${target}): ${required} is missing")
        endif()
    endforeach()
    if(NOT ARG_LANG)
        set(ARG_LANG ru)
    endif()
    if(NOT PLATFORM_WEB_NODE_MODULES)
        message(FATAL_ERROR "platform_web_site(${target}): PLATFORM_WEB_NODE_MODULES is not set "
            "(scripts/build-web sets it)")
    endif()
    get_target_property(module ${target} OUTPUT_NAME)
    if(NOT module)
        set(module ${target})
    endif()
    target_link_options(${target} PRIVATE -sEXPORT_NAME=${ARG_EXPORT_NAME})

    set(platform_web_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(work ${PROJECT_BINARY_DIR}/web/${target})
    set(page ${work}/page)
    set(parts ${work}/parts)
    set(site ${work}/site)

    # The fonts: the layer's first. Each gives its load at start-up and, but for the layer's, its face. None
    # is preloaded: Chromium holds the first paint for a preloaded font, and the page's styles, in the page
    # itself, ask for the fonts as soon as it is parsed (its inline script sooner, on a fast link).
    set(fonts "Tahoma;normal;${WINE_FONT_DIR}/tahoma.ttf;/usr/share/doc/fonts-wine/copyright;tahoma" ${ARG_FONT})
    list(LENGTH fonts count)
    math(EXPR last "${count} / 5 - 1")
    set(PAGE_FONT_LOADS "")
    set(PAGE_FONT_FACES "")
    set(font_args)
    set(font_outputs)
    set(font_files)
    set(licence_copies)
    foreach(i RANGE ${last})
        math(EXPR at "${i} * 5")
        list(SUBLIST fonts ${at} 5 font)
        list(GET font 0 family)
        list(GET font 1 weight)
        list(GET font 2 file)
        list(GET font 3 licence)
        list(GET font 4 licence_name)
        get_filename_component(stem "${file}" NAME_WE)
        platform_web_escape(js_family js "${family}")
        string(APPEND PAGE_FONT_LOADS "  document.fonts.load('${weight} 16px \"${js_family}\"'),\n")
        if(i GREATER 0)
            string(APPEND PAGE_FONT_FACES "@font-face { font-family: \"${family}\"; font-weight: ${weight}; "
                "src: url(\"fonts/${stem}.woff2\") format(\"woff2\"); font-display: swap; }\n")
        endif()
        list(APPEND font_args --font "${file}=${family}")
        list(APPEND font_outputs ${parts}/fonts/${stem}.woff2)
        list(APPEND font_files ${file})
        list(APPEND licence_copies COMMAND ${CMAKE_COMMAND} -E copy ${licence} ${site}/fonts/COPYING.${licence_name})
    endforeach()
    string(STRIP "${PAGE_FONT_LOADS}" PAGE_FONT_LOADS)

    # The icons, under their own names, each with its size from its PNG header.
    set(PAGE_ICONS "")
    set(icon_outputs)
    set(icon_copies)
    foreach(icon IN LISTS ARG_ICONS)
        get_filename_component(icon "${icon}" ABSOLUTE)
        get_filename_component(name "${icon}" NAME)
        file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
        string(SUBSTRING "${header}" 0 8 width)
        string(SUBSTRING "${header}" 8 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(PAGE_ICONS)
            string(APPEND PAGE_ICONS ",\n")
        endif()
        string(APPEND PAGE_ICONS "    {\"src\": \"icons/${name}\", \"sizes\": \"${width}x${height}\", \"type\": \"image/png\"}")
        # The pixels as they are, compressed harder (Chromium fetches the smallest on the first visit).
        add_custom_command(OUTPUT ${parts}/icons/${name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${parts}/icons
            COMMAND ${PLATFORM_ZOPFLIPNG} -y ${icon} ${parts}/icons/${name} > /dev/null
            DEPENDS ${icon} VERBATIM)
        list(APPEND icon_outputs ${parts}/icons/${name})
        set(icon_copies COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons
            COMMAND ${CMAKE_COMMAND} -E copy ${icon_outputs} ${site}/icons/)
    endforeach()

    # The program's resources (platform_add_resources on the target or a library it links), each a file of
    # the site under its own name, preloaded beside the module (but for icons) and handed to it before main
    # (start.js).
    set(resource_files)
    set(PAGE_RESOURCES "")
    set(PAGE_RESOURCE_PRELOADS "")
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending linked)
        if(NOT TARGET ${linked} OR linked IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${linked})
        get_target_property(entries ${linked} PLATFORM_WEB_RESOURCES)
        foreach(entry IN LISTS entries)
            if(NOT entry)
                continue()
            endif()
            string(FIND "${entry}" "=" equals)
            string(SUBSTRING "${entry}" 0 ${equals} name)
            math(EXPR start "${equals} + 1")
            string(SUBSTRING "${entry}" ${start} -1 file)
            get_filename_component(file_name "${file}" NAME)
            platform_web_escape(js_name js "${name}")
            platform_web_escape(js_file js "${file_name}")
            platform_web_escape(html_file html "${file_name}")
            string(APPEND PAGE_RESOURCES "  ['${js_name}', '${js_file}'],\n")
            # An icon is not preloaded: it is small, and one more request at once would wait for one of
            # HTTP/1.1's six connections, which the fonts need on a fast link before the first frame.
            if(NOT file_name MATCHES "\\.ico$")
                string(APPEND PAGE_RESOURCE_PRELOADS "<link rel=\"preload\" href=\"${html_file}\" as=\"fetch\" crossorigin>\n")
            endif()
            list(APPEND resource_files ${file})
        endforeach()
        get_target_property(libraries ${linked} LINK_LIBRARIES)
        if(libraries)
            list(APPEND pending ${libraries})
        endif()
    endwhile()
    string(STRIP "${PAGE_RESOURCES}" PAGE_RESOURCES)
    string(STRIP "${PAGE_RESOURCE_PRELOADS}" PAGE_RESOURCE_PRELOADS)
    set(resource_copies)
    if(resource_files)
        set(resource_copies COMMAND ${CMAKE_COMMAND} -E copy ${resource_files} ${site}/)
    endif()

    platform_web_escape(PAGE_TITLE html "${ARG_TITLE}")
    platform_web_escape(PAGE_DESCRIPTION html "${ARG_DESCRIPTION}")
    platform_web_escape(PAGE_NAME json "${ARG_TITLE}")
    # A target's name has no character a template string would take for its own.
    set(PAGE_CACHE_PREFIX ${target})
    set(PAGE_LANG ${ARG_LANG})
    set(PAGE_MODULE ${module})
    set(PAGE_EXPORT_NAME ${ARG_EXPORT_NAME})
    # The desktop's blue of forms.css: the page's ground, the browser's bar and the installed app's splash.
    set(PAGE_THEME_COLOR "#1e5a8c")
    set(templates index.html start.js forms.css manifest.webmanifest sw.js)
    foreach(file IN LISTS templates)
        configure_file(${platform_web_dir}/page/${file} ${page}/${file} @ONLY)
    endforeach()

    # Every text the windows can show: the program's sources, the layer's and the page as made.
    get_filename_component(layer ${platform_web_dir}/.. ABSOLUTE)
    set(sources)
    set(text_files)
    foreach(folder IN LISTS ARG_TEXT_SOURCES layer)
        get_filename_component(folder "${folder}" ABSOLUTE)
        list(APPEND sources --source ${folder})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.js ${folder}/*.html)
        list(APPEND text_files ${found})
    endforeach()
    # Debian's fonttools, hence Debian's python.
    add_custom_command(OUTPUT ${font_outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${parts}/fonts
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/web-fonts.py ${parts}/fonts --styles ${page}/forms.css
            ${sources} --source ${page} ${font_args} > /dev/null
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/web-fonts.py ${font_files} ${text_files}
            ${page}/forms.css ${page}/index.html ${page}/start.js
        COMMENT "Cutting the fonts of ${target}'s site" VERBATIM)

    # One more pass of binaryen's optimizer for size over what the link made.
    set(wasm $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.wasm)
    add_custom_command(OUTPUT ${parts}/${module}.wasm
        COMMAND ${PLATFORM_WASM_OPT} -Oz --enable-mutable-globals --enable-sign-ext ${wasm} -o ${parts}/${module}.wasm
        DEPENDS ${target} VERBATIM)
    # The page's own script as small as the module's: emscripten's minifier, which the link ran on those.
    add_custom_command(OUTPUT ${parts}/start.js
        COMMAND ${PLATFORM_NODE} ${EMSCRIPTEN_ROOT_PATH}/tools/acorn-optimizer.js ${page}/start.js minifyWhitespace
            > ${parts}/start.js
        DEPENDS ${page}/start.js VERBATIM)

    # The site put together; last the first window into the page, and the worker with every file's hash.
    set(stamp ${work}/site.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/fonts
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${site}/${module}.js
        COMMAND ${CMAKE_COMMAND} -E copy ${parts}/${module}.wasm ${parts}/start.js ${page}/index.html ${page}/forms.css
            ${page}/manifest.webmanifest ${site}/
        ${icon_copies}
        ${resource_copies}
        COMMAND ${CMAKE_COMMAND} -E copy ${font_outputs} ${site}/fonts/
        ${licence_copies}
        COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${PLATFORM_WEB_NODE_MODULES}
            ${PLATFORM_NODE} ${PROJECT_SOURCE_DIR}/scripts/web-snapshot ${site}
        COMMAND ${PLATFORM_NODE} ${PROJECT_SOURCE_DIR}/scripts/web-service-worker ${site} ${page}/sw.js
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${target} ${parts}/${module}.wasm ${parts}/start.js ${icon_outputs} ${font_outputs} ${resource_files}
            ${page}/index.html ${page}/forms.css ${page}/manifest.webmanifest ${page}/sw.js
            ${PROJECT_SOURCE_DIR}/scripts/web-snapshot ${PROJECT_SOURCE_DIR}/scripts/web-service-worker
            ${PROJECT_SOURCE_DIR}/tests/web/session.js
        COMMENT "Making ${target}'s site" VERBATIM)
    add_custom_target(${target}_site DEPENDS ${stamp})
    add_dependencies(web_sites ${target}_site)
    file(APPEND ${PROJECT_BINARY_DIR}/web/sites.txt "${target}\t${site}\t${CMAKE_CURRENT_SOURCE_DIR}\n")
endfunction()

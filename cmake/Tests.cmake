# How a test executable of ours is declared: each is a GoogleTest program, registered with CTest test by test.

# project_test(name SOURCES ... LIBS ... [ENV VAR=value;...]): a test that needs no window.
function(project_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    project_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(EMSCRIPTEN)
        # Run by node, with the host's files (test fixtures) as its own.
        target_link_options(${name} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()

# project_gui_test(name SOURCES ... LIBS ... [QPA :option=...]): a test of forms, with the layer's test main
# (platform/tests/gui_test_main.cpp: one application object for the whole run) on Qt's offscreen platform;
# QPA adds the platform's options (":configfile=...": a desktop of several screens). The style is Fusion, the
# one Qt draws with where no desktop picks another, whatever the caller's QT_STYLE_OVERRIDE.
function(project_gui_test name)
    cmake_parse_arguments(ARG "" "QPA" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    project_warnings(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_gui_test_main)
    # Under Wine the windows of every test share one desktop, whose one active window takes the focus
    # from the others: those tests run one at a time.
    set(exclusive)
    if(WIN32)
        set(exclusive RESOURCE_LOCK wine_desktop)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
        PROPERTIES ${exclusive}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen${ARG_QPA};QT_QPA_OFFSCREEN_NO_GLX=1;QT_STYLE_OVERRIDE=Fusion")
endfunction()

# Compiler flags shared by every target, and the helper that registers tests.

add_compile_options(-Wall -Wextra)
if(VELTRANE_WERROR)
    add_compile_options(-Werror)
endif()

# Fuzzing needs clang's libFuzzer, and finds little without the sanitizers.
if(VELTRANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VELTRANE_FUZZ needs clang: configure with CXX=clang++")
    endif()
    set(VELTRANE_SANITIZE ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(VELTRANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# jemalloc, where it is installed and no sanitizer brings its own allocator:
# a publish builds hundreds of thousands of small template values on several
# threads and frees them on others, and the render worker rebuilds them and
# renders through as many small strings; with the C library's allocator a
# large part of it went to growing the heaps page by page. Linked even
# though nothing calls it by name, so that it replaces malloc.
find_library(VELTRANE_JEMALLOC_LIBRARY jemalloc)
set(VELTRANE_JEMALLOC_SETTINGS ${CMAKE_CURRENT_LIST_DIR}/jemallocsettings.cpp)
function(veltrane_link_jemalloc target)
    if(VELTRANE_JEMALLOC_LIBRARY AND NOT VELTRANE_SANITIZE)
        target_link_libraries(${target} PRIVATE
            -Wl,--push-state,--no-as-needed ${VELTRANE_JEMALLOC_LIBRARY} -Wl,--pop-state)
        target_sources(${target} PRIVATE ${VELTRANE_JEMALLOC_SETTINGS})
    endif()
endfunction()

set(VELTRANE_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/lsan.supp)

# veltrane_test_environment(<variable> <gui> <suppressions>)
# The environment changes of a test run under the sanitizers. Only a GUI
# test, one that builds a QGuiApplication or QApplication, gets the offscreen
# platform; every other test runs without any display, as the command line
# must. A failed allocation throws std::bad_alloc, as it does without the
# sanitizer, so that tests see how the program handles it. Tests find the
# program's template tags as every program of the build tree does, with no
# help from the environment.
function(veltrane_test_environment variable gui suppressions)
    set(environment
        "ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
        "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=set:suppressions=${suppressions}")
    if(gui)
        list(APPEND environment "QT_QPA_PLATFORM=set:offscreen")
    else()
        list(APPEND environment "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "QT_QPA_PLATFORM=unset:")
    endif()
    set(${variable} "${environment}" PARENT_SCOPE)
endfunction()

# veltrane_add_test(NAME name [GUI] SOURCES ... LIBRARIES ...)
# One Qt Test executable, registered with CTest under the sanitizer settings.
function(veltrane_add_test)
    cmake_parse_arguments(TEST "GUI" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${TEST_NAME} ${TEST_SOURCES})
    target_link_libraries(${TEST_NAME} PRIVATE testsupport Qt5::Test ${TEST_LIBRARIES})
    add_test(NAME ${TEST_NAME} COMMAND ${TEST_NAME})
    # A test whose main builds a GUI application is a GUI test without being
    # told, so a forgotten flag cannot make it fail on a machine without display.
    list(GET TEST_SOURCES 0 main_source)
    get_filename_component(main_source ${main_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(READ ${main_source} main_text)
    if(main_text MATCHES "VELTRANE_TEST_(GUI|WIDGETS)_MAIN|Q(Gui)?Application [a-z]+\\(argc")
        set(TEST_GUI TRUE)
    endif()
    veltrane_test_environment(environment "${TEST_GUI}" ${VELTRANE_LSAN_SUPPRESSIONS})
    set_tests_properties(${TEST_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "${environment}" TIMEOUT 300)
endfunction()

# GCC 12 at -O2 folds a vectorised double->float->double round trip away,
# and the decomposition relies on single-precision narrowing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-fno-tree-slp-vectorize)
endif()

# veltrane_ship_share_folder(FOLDER folder TARGET target)
# Copies share/veltrane/<folder> of the sources into the build tree's share
# folder before target is built, so that the program finds it there as it does
# after installation, and installs it. The copy starts afresh so that a file
# removed from the sources does not linger.
function(veltrane_ship_share_folder)
    cmake_parse_arguments(SHIP "" "FOLDER;TARGET" "" ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/share/veltrane/${SHIP_FOLDER})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${source}/*)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/shipped_${SHIP_FOLDER}.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E remove_directory ${VELTRANE_SHARE_DIR}/${SHIP_FOLDER}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${VELTRANE_SHARE_DIR}/${SHIP_FOLDER}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${files}
        COMMENT "Copying the shipped ${SHIP_FOLDER}"
        VERBATIM)
    add_custom_target(shipped_${SHIP_FOLDER} DEPENDS ${stamp})
    add_dependencies(${SHIP_TARGET} shipped_${SHIP_FOLDER})
    install(DIRECTORY ${source}/ DESTINATION share/veltrane/${SHIP_FOLDER})
endfunction()

# veltrane_check_links(TARGET allowed...)
# Fails the configuration when the library links one of our libraries, or Qt
# Widgets, that the allowed list does not name. Called from the lowest layer
# upwards, and a library may only allow libraries checked before it, so the
# layers form a graph without cycles.
function(veltrane_check_links target)
    set(allowed ${ARGN})
    foreach(library ${allowed})
        if(TARGET ${library} AND NOT library MATCHES "::" AND NOT library IN_LIST VELTRANE_CHECKED_LAYERS)
            message(FATAL_ERROR "${target} may only link layers below it, not ${library}")
        endif()
    endforeach()
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS direct interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
        set(layer FALSE)
        if(library IN_LIST VELTRANE_CHECKED_LAYERS OR library STREQUAL "Qt5::Widgets"
                OR library STREQUAL target)
            set(layer TRUE)
        elseif(TARGET ${library})
            get_target_property(imported ${library} IMPORTED)
            if(NOT imported)
                set(layer TRUE)
            endif()
        endif()
        if(layer AND NOT library IN_LIST allowed)
            message(FATAL_ERROR "${target} links ${library}, which its layer does not allow")
        endif()
    endforeach()
    set(VELTRANE_CHECKED_LAYERS ${VELTRANE_CHECKED_LAYERS} ${target} PARENT_SCOPE)
endfunction()

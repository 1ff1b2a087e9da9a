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

set(VELTRANE_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/lsan.supp)

# veltrane_add_test(NAME name SOURCES ... LIBRARIES ...)
# One Qt Test executable, registered with CTest under the sanitizer settings.
function(veltrane_add_test)
    cmake_parse_arguments(TEST "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${TEST_NAME} ${TEST_SOURCES})
    target_link_libraries(${TEST_NAME} PRIVATE testsupport Qt5::Test ${TEST_LIBRARIES})
    add_test(NAME ${TEST_NAME} COMMAND ${TEST_NAME})
    set_tests_properties(${TEST_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${VELTRANE_LSAN_SUPPRESSIONS}"
        TIMEOUT 300)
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

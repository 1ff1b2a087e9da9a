# Fails when the archive uses a symbol of Qt Widgets outside the classes
# allowed; the archive's undefined symbols are matched against those the
# library defines, by their demangled names.
#   cmake -DNM=<nm> -DARCHIVE=<lib.a> -DWIDGETS=<libQt5Widgets.so> \
#         -DALLOWED=QUndoStack,QUndoCommand -P qtwidgetsuse.cmake
foreach(variable NM ARCHIVE WIDGETS ALLOWED)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

function(symbol_names output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed: ${result}")
    endif()
    # A name may hold ";" no more than a list of CMake may.
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
            # The library's names carry their symbol version.
            string(REGEX REPLACE "@.*$" "" name "${CMAKE_MATCH_1}")
            list(APPEND names "${name}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${output} "${names}" PARENT_SCOPE)
endfunction()

symbol_names(used ${NM} --demangle --undefined-only ${ARCHIVE})
symbol_names(defined ${NM} --demangle --dynamic --defined-only ${WIDGETS})
if(NOT defined)
    message(FATAL_ERROR "${WIDGETS} defines no symbols")
endif()

string(REPLACE "," "|" classes "${ALLOWED}")
set(forbidden)
foreach(name IN LISTS used)
    list(FIND defined "${name}" found)
    if(found EQUAL -1)
        continue()
    endif()
    if(NOT name MATCHES "^((vtable|typeinfo|typeinfo name) for )?(${classes})(::|$)")
        list(APPEND forbidden "${name}")
    endif()
endforeach()
if(forbidden)
    list(JOIN forbidden "\n  " shown)
    message(FATAL_ERROR "${ARCHIVE} uses Qt Widgets beyond ${ALLOWED}:\n  ${shown}")
endif()

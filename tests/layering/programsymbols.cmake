# Fails when the program defines a symbol the library defines: the library
# belongs to another process (the render worker, the window), and the
# program carries none of its code. Only the library's own global symbols
# count; the weak ones (inline functions, template instances) may come from
# headers both sides include.
#   cmake -DNM=<nm> -DLIBRARY=<libpublishing_worker.a> -DPROGRAM=<Veltrane> \
#         -P programsymbols.cmake
foreach(variable NM LIBRARY PROGRAM)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

function(strong_symbols output)
    execute_process(COMMAND ${NM} --demangle --defined-only ${ARGN}
        OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} ${ARGN} failed: ${result}")
    endif()
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-fA-F]* +[TDBR] (.+)$")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${output} "${names}" PARENT_SCOPE)
endfunction()

strong_symbols(own ${LIBRARY})
if(NOT own)
    message(FATAL_ERROR "${LIBRARY} defines no symbols")
endif()
strong_symbols(defined ${PROGRAM})
set(carried)
foreach(name IN LISTS own)
    list(FIND defined "${name}" found)
    if(NOT found EQUAL -1)
        list(APPEND carried "${name}")
    endif()
endforeach()
if(carried)
    list(LENGTH carried count)
    list(JOIN carried "\n  " shown)
    message(FATAL_ERROR "${PROGRAM} carries ${count} symbols of ${LIBRARY}:\n  ${shown}")
endif()

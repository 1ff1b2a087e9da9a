# Fails when an object of the archives other than the allowed one builds a
# DOM: XML from outside is parsed only after its bounds are checked, in one
# place, so that no reader can skip them.
#   cmake -DNM=<nm> -DARCHIVES=<a.a>,<b.a> -DALLOWED=xmlbounds.cpp.o -P domparsing.cmake
foreach(variable NM ARCHIVES ALLOWED)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

string(REPLACE "," ";" archives "${ARCHIVES}")
set(forbidden)
foreach(archive IN LISTS archives)
    execute_process(COMMAND ${NM} --demangle --undefined-only --print-file-name ${archive}
        OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${archive}: ${result}")
    endif()
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line IN LISTS lines)
        # archive:object: U name
        if(line MATCHES "^[^:]*:([^:]*):.* U (QDomDocument::setContent.*)$"
           AND NOT CMAKE_MATCH_1 STREQUAL ALLOWED)
            list(APPEND forbidden "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
        endif()
    endforeach()
endforeach()
if(forbidden)
    list(REMOVE_DUPLICATES forbidden)
    list(JOIN forbidden "\n  " shown)
    message(FATAL_ERROR "parses XML past ${ALLOWED}:\n  ${shown}")
endif()

# Run by ctest (see gtest-suites.cmake): lists the suites of the program EXE
# and writes their ctest entries into OUT, each writing its cases' results
# into the folder RESULTS (relative to WORKING_DIR), as vessar_gtest_results
# names them.
#     cmake -DNAME=... -DEXE=... -DEMULATOR=... -DOUT=... -DWORKING_DIR=...
#           -DRESULTS=... -DSLOW=SUITE.CASE;... -DPROPERTIES=NAME;VALUE;...
#           -P gtest-suites-list.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${EMULATOR} "${EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT 120
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}): ${listing}")
endif()

# "Suite." on a line of its own, then "  Case" lines; a parameterised one
# is followed by "  # GetParam() = ..." or "  # TypeParam = ...".
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(cases "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
    elseif(line MATCHES "^  ([^ ]+)")
        list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT suites)
    message(FATAL_ERROR "${EXE} lists no test suite: ${listing}")
endif()
# A case named apart that the program no longer has would be an entry that
# runs nothing and passes.
foreach(case IN LISTS SLOW)
    if(NOT case IN_LIST cases)
        message(FATAL_ERROR "${EXE} has no case ${case} (named in SLOW)")
    endif()
endforeach()

list(JOIN PROPERTIES " " extra)
set(properties "RESOURCE_GROUPS wine:1 TIMEOUT 600 ${extra}")
# The ENVIRONMENT of the entry NAME.ENTRY: its results file.
function(results_of entry out)
    string(REPLACE "/" "_" file "${NAME}.${entry}")
    set(${out} "ENVIRONMENT [==[GTEST_OUTPUT=xml:${RESULTS}/${file}.xml]==]" PARENT_SCOPE)
endfunction()
set(script "")
foreach(suite IN LISTS suites)
    set(filter "${suite}.*")
    set(left_out "")
    foreach(case IN LISTS SLOW)
        if(case MATCHES "^${suite}\\.")
            list(APPEND left_out "${case}")
            results_of("${case}" results)
            string(APPEND script
                "add_test([==[${NAME}.${case}]==] \"${EMULATOR}\" \"${EXE}\" [==[--gtest_filter=${case}]==])\n"
                "set_tests_properties([==[${NAME}.${case}]==] PROPERTIES ${properties} LABELS slow"
                " ${results} WORKING_DIRECTORY \"${WORKING_DIR}\")\n")
        endif()
    endforeach()
    if(left_out)
        list(JOIN left_out ":" left_out)
        string(APPEND filter "-${left_out}")
    endif()
    results_of("${suite}" results)
    string(APPEND script
        "add_test([==[${NAME}.${suite}]==] \"${EMULATOR}\" \"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${NAME}.${suite}]==] PROPERTIES ${properties}"
        " ${results} WORKING_DIRECTORY \"${WORKING_DIR}\")\n")
endforeach()
file(WRITE "${OUT}" "${script}")

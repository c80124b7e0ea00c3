# A GoogleTest program of the Windows tree as one ctest entry per test
# suite, NAME.SUITE, each in a Wine slot. Every entry is a Wine start of
# its own (about 0.2 s, the program's set-up besides), so a suite runs in
# one process, and the suites of a long program share the slots. A case
# named in SLOW gets an entry of its own, NAME.SUITE.CASE, labelled slow,
# which its suite's entry leaves out. PROPERTIES are set on every entry
# besides (one word each: FIXTURES_REQUIRED name, say).
#
# The suites are listed when ctest starts, through the tree's emulator
# (scripts/wine-run, which runs the listing outside the slots: it opens no
# window), and again whenever the program is newer than the list.
#     vessar_add_gtest_suites(NAME [SLOW SUITE.CASE...] [PROPERTIES NAME VALUE...])
set(VESSAR_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest-suites-list.cmake)

# Every entry of a test program of this tree writes the results of its
# cases into gtest-results/ENTRY.xml of the tree ("/" in ENTRY as "_"), so
# that the test command counts its cases one by one, as the native trees
# run them (scripts/test). GoogleTest is given that file relative to the
# folder the program starts in: under Wine a path from the Unix root is no
# absolute path. OUT is set to the entry's ENVIRONMENT.
#     vessar_gtest_results(OUT ENTRY WORKING_DIR)
set(VESSAR_GTEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/gtest-results)
function(vessar_gtest_results out entry working_dir)
    file(RELATIVE_PATH dir "${working_dir}" "${VESSAR_GTEST_RESULTS_DIR}")
    string(REPLACE "/" "_" file "${entry}")
    set(${out} "GTEST_OUTPUT=xml:${dir}/${file}.xml" PARENT_SCOPE)
endfunction()

function(vessar_add_gtest_suites name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SLOW;PROPERTIES")
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
    file(RELATIVE_PATH results "${CMAKE_CURRENT_BINARY_DIR}" "${VESSAR_GTEST_RESULTS_DIR}")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(NOT EXISTS \"${list_file}\" OR
   NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${name}>\" OR
   NOT \"${list_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\"
        \"-DNAME=${name}\" \"-DEXE=$<TARGET_FILE:${name}>\"
        \"-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}\" \"-DOUT=${list_file}\"
        \"-DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}\" \"-DRESULTS=${results}\"
        \"-DSLOW=${arg_SLOW}\" \"-DPROPERTIES=${arg_PROPERTIES}\"
        -P \"${VESSAR_GTEST_SUITES_SCRIPT}\"
        RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
        add_test(${name}_NOT_LISTED ${name}_NOT_LISTED)
        return()
    endif()
endif()
include(\"${list_file}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

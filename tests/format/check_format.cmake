# Runs clang-format --dry-run --Werror over the project's own C and C++
# files (what git tracks or would track, or what a copy without git holds
# outside build/)
# and fails naming every file it would change.
# Run as: cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P check_format.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND git ls-files --cached --others --exclude-standard -- "*.c" "*.cpp" "*.h"
                WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE listing RESULT_VARIABLE rc
                ERROR_QUIET)
if(rc EQUAL 0)
    string(STRIP "${listing}" listing)
    string(REPLACE "\n" ";" listed "${listing}")
    set(files "")
    foreach(file IN LISTS listed)
        if(EXISTS ${SOURCE_DIR}/${file})   # not deleted since the last commit
            list(APPEND files ${file})
        endif()
    endforeach()
else()
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.c ${SOURCE_DIR}/*.cpp
         ${SOURCE_DIR}/*.h)
    list(FILTER files EXCLUDE REGEX "^build/")
endif()
if(NOT files)
    message(FATAL_ERROR "no C or C++ sources found in ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error" hits "${errors}")
    set(unformatted "")
    foreach(hit IN LISTS hits)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${hit}")
        list(APPEND unformatted ${file})
    endforeach()
    list(REMOVE_DUPLICATES unformatted)
    if(NOT unformatted)
        message(FATAL_ERROR "clang-format failed:\n${errors}")
    endif()
    string(REPLACE ";" "\n  " unformatted "${unformatted}")
    message(FATAL_ERROR "not formatted as .clang-format says (clang-format -i FILE fixes it):\n"
                        "  ${unformatted}")
endif()
list(LENGTH files count)
message(STATUS "${count} sources formatted")

# Runs shellcheck over every shell script of the project (what git tracks or
# would track, or what a copy without git holds outside build/): each file
# whose name ends in .sh or whose first line starts sh or bash. Fails with
# what shellcheck says; .shellcheckrc at the top holds its settings.
# Run as: cmake -DSHELLCHECK=... -DSOURCE_DIR=... -P check_shell.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND git -c core.quotepath=off ls-files --cached --others --exclude-standard
                WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE listing RESULT_VARIABLE rc
                ERROR_QUIET)
if(rc EQUAL 0)
    string(STRIP "${listing}" listing)
    string(REPLACE "\n" ";" candidates "${listing}")
else()
    file(GLOB_RECURSE candidates RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
    list(FILTER candidates EXCLUDE REGEX "^(build|\\.git)/")
endif()

set(scripts "")
foreach(file IN LISTS candidates)
    if(NOT EXISTS ${SOURCE_DIR}/${file} OR IS_DIRECTORY ${SOURCE_DIR}/${file})
        continue()   # deleted since the last commit
    endif()
    if(file MATCHES "\\.sh$")
        list(APPEND scripts ${file})
        continue()
    endif()
    file(READ ${SOURCE_DIR}/${file} head LIMIT 100)
    if(head MATCHES "^#![^\n]*[/ ](ba)?sh[ \n]")
        list(APPEND scripts ${file})
    endif()
endforeach()
if(NOT scripts)
    message(FATAL_ERROR "no shell scripts found in ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${SHELLCHECK} --format=gcc ${scripts}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE findings
                ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "shellcheck finds fault with the scripts:\n${findings}${errors}")
endif()
list(LENGTH scripts count)
message(STATUS "${count} shell scripts pass shellcheck")

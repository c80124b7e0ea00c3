# The zip holds exactly the shipped files, byte for byte, in one top folder
# and in the order a player sees them listed; cmake --install puts exactly
# the same files into a prefix, and cpack -G ZIP gives them under the same
# top folder.
# Run as: cmake -DBUILD_DIR=... -DZIP=... -DTOP=vessarina-<version>
#               -DSCRATCH=... -DFILES="a|b|..." -DCPACK=...
#               -P check_install.cmake
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" FILES "${FILES}")
set(faults "")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/prefix ${SCRATCH}/unzipped ${SCRATCH}/cpack-unzipped)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${SCRATCH}/prefix
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP}
                WORKING_DIRECTORY ${SCRATCH}/unzipped RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${ZIP}")
endif()

execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}/cpack
                OUTPUT_QUIET RESULT_VARIABLE rc)
file(GLOB cpack_zip ${SCRATCH}/cpack/*.zip)
if(NOT rc EQUAL 0 OR NOT cpack_zip)
    message(FATAL_ERROR "cpack -G ZIP in ${BUILD_DIR} made no zip")
endif()
get_filename_component(zip_name ${ZIP} NAME)
get_filename_component(cpack_name ${cpack_zip} NAME)
if(NOT cpack_name STREQUAL zip_name)
    list(APPEND faults "cpack made ${cpack_name}, the release zip is ${zip_name}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${cpack_zip}
                WORKING_DIRECTORY ${SCRATCH}/cpack-unzipped RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${cpack_zip}")
endif()
file(GLOB_RECURSE cpacked RELATIVE ${SCRATCH}/cpack-unzipped ${SCRATCH}/cpack-unzipped/*)
list(SORT cpacked)

set(expected_installed "")
set(expected_cpacked "")
set(expected_zipped "")
foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    list(APPEND expected_installed ${name})
    list(APPEND expected_cpacked ${TOP}/${name})
    list(APPEND expected_zipped ${TOP}/${name})
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES true RELATIVE ${SCRATCH}/prefix ${SCRATCH}/prefix/*)
list(SORT installed)
set(sorted_expected ${expected_installed})
list(SORT sorted_expected)
if(NOT installed STREQUAL sorted_expected)
    list(APPEND faults "cmake --install put [${installed}], expected [${sorted_expected}]")
endif()

set(sorted_cpacked ${expected_cpacked})
list(SORT sorted_cpacked)
if(NOT cpacked STREQUAL sorted_cpacked)
    list(APPEND faults "cpack's zip holds [${cpacked}], expected [${sorted_cpacked}]")
endif()

string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" zipped "${listing}")
if(NOT zipped STREQUAL expected_zipped)
    list(APPEND faults "the zip holds [${zipped}], expected [${expected_zipped}] in this order")
endif()

foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    set(copies ${SCRATCH}/unzipped/${TOP}/${name} ${SCRATCH}/prefix/${name}
               ${SCRATCH}/cpack-unzipped/${TOP}/${name})
    foreach(copy ${copies})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${copy}
                        RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
        if(NOT differ EQUAL 0)
            list(APPEND faults "${copy} is not the same as ${file}")
        endif()
    endforeach()
endforeach()

if(faults)
    string(REPLACE ";" "\n" faults "${faults}")
    message(FATAL_ERROR "${faults}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "install and zip: ${expected_zipped}")

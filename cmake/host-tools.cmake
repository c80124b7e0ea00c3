# The build machine's own tools inside the Windows tree: hlpc (the help
# files) and zipfiles (the release zip), built with the native compiler as
# an ExternalProject, so that this tree makes its whole portable folder and
# zip by itself. BUILD_ALWAYS lets make see edits to the tools' sources.
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
set(VESSAR_HLPC ${host_dir}/hlpc/hlpc)
set(VESSAR_ZIPFILES ${host_dir}/zipfiles/zipfiles)
ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host-tools
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DVESSAR_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release
               -DVESSAR_WERROR=${VESSAR_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${VESSAR_HLPC} ${VESSAR_ZIPFILES})

# The portable folder, its install rules and the release zip. Windows tree
# only; included at the end of the top-level CMakeLists.txt.
#
# The folder ${VESSAR_DIST_DIR} holds exactly what a player gets: the
# stripped vessar.exe, player.dll, vessar.hlp, vessar.htm, readme.txt and
# license.txt.
# The debug information of vessar.exe goes to ${VESSAR_SYMBOLS_DIR}, and
# the shipped exe names it (with its checksum) in a .gnu_debuglink section.

set(shipped_exe ${VESSAR_DIST_DIR}/vessar.exe)
set(shipped_dll ${VESSAR_DIST_DIR}/player.dll)
set(exe_debug ${VESSAR_SYMBOLS_DIR}/vessar.exe.debug)

# objcopy writes the time of day into a PE header unless SOURCE_DATE_EPOCH
# says otherwise; 0 is what the linker writes with --no-insert-timestamp.
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
add_custom_command(
    OUTPUT ${shipped_exe} ${exe_debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESSAR_DIST_DIR} ${VESSAR_SYMBOLS_DIR}
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:vessar> ${exe_debug}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${exe_debug}
            $<TARGET_FILE:vessar> ${shipped_exe}
    DEPENDS vessar
    COMMENT "Stripping vessar.exe into the portable folder"
    VERBATIM)
add_custom_command(
    OUTPUT ${shipped_dll}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESSAR_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:player> ${shipped_dll}
    DEPENDS player
    VERBATIM)
# The licence, LICENSE of the sources, as license.txt: in UTF-8 with a
# byte-order mark and CR LF, as readme.txt, so that Notepad shows its
# Cyrillic name right on any Windows.
set(shipped_license ${VESSAR_DIST_DIR}/license.txt)
set(license_crlf ${CMAKE_BINARY_DIR}/license-crlf.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(ASCII 239 187 191 byte_order_mark)
file(CONFIGURE OUTPUT ${license_crlf} CONTENT "${byte_order_mark}${license_text}" @ONLY
     NEWLINE_STYLE CRLF)
add_custom_command(
    OUTPUT ${shipped_license}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESSAR_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${license_crlf} ${shipped_license}
    DEPENDS ${license_crlf}
    VERBATIM)
add_custom_target(vessar_dist ALL DEPENDS ${shipped_exe} ${exe_debug} ${shipped_dll}
                                          ${shipped_license})
add_dependencies(vessar_dist vessar_help vessar_readme)

set(VESSAR_SHIPPED_FILES ${shipped_exe} ${shipped_dll} ${VESSAR_HELP_FILE}
    ${VESSAR_HELP_PAGE} ${VESSAR_README} ${shipped_license})

# cmake --install puts the portable folder's files, the licence with them,
# into a prefix, as cpack packs them: every form that is handed on carries
# the licence (the portable folder, the zip, the Debian package). The play
# command copies the game's files into a game folder itself, all but the
# licence: a game folder of one's own is no copy handed on.
install(FILES ${VESSAR_SHIPPED_FILES} DESTINATION .
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The zip: one top folder vessarina-<version>/ with the same files, in
# this order, each dated the release date. zipfiles writes it rather than
# CPack: CPack's ZIP generator (libarchive) stores every file's owner and
# inode change time, and takes the files in directory order, so two builds
# would never give the same bytes.
set(VESSAR_ZIP_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32.zip)
set(VESSAR_ZIP ${CMAKE_BINARY_DIR}/package/${VESSAR_ZIP_NAME})
add_custom_command(
    OUTPUT ${VESSAR_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${VESSAR_ZIPFILES} ${VESSAR_ZIP} ${PROJECT_NAME}-${PROJECT_VERSION}
            ${VESSAR_RELEASE_DATE} ${VESSAR_SHIPPED_FILES}
    DEPENDS host_tools ${VESSAR_ZIPFILES} ${VESSAR_SHIPPED_FILES}
    COMMENT "Zipping the portable folder into ${VESSAR_ZIP_NAME}"
    VERBATIM)
add_custom_target(vessar_zip ALL DEPENDS ${VESSAR_ZIP})
add_dependencies(vessar_zip vessar_dist)

# cpack -G ZIP (run in this tree) packs the same files under the same top
# folder, compressed; its entries carry the build machine's file times and
# owners, so the zip that is released is the one above.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)

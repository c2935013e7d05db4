# SPDX-License-Identifier: Zlib
# What `cmake --install` puts where, in the usual places of a Debian system,
# and the .deb that `cpack -G DEB` makes of it.

install(TARGETS tumbrix-editor tumbrix-levels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The man pages carry the version and the font's place; installed gzipped,
# as Debian's are.
foreach(page tumbrix-editor.6 tumbrix-levels.1)
    configure_file(docs/man/${page}.in man/${page} @ONLY)
    add_custom_command(OUTPUT man/${page}.gz
        COMMAND gzip -9 -n -c ${page} > ${page}.gz
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
        DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
        COMMENT "Compressing the man page ${page}")
    list(APPEND man_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# The desktop menu's entry and its icon (scripts/icon.sh draws both icons).
install(FILES packaging/tumbrix-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/tumbrix-editor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/tumbrix-editor.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

# The licence, where Debian keeps a package's (zlib, like SDL_ttf's), and
# the software centres' description of the editor.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/tumbrix-editor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The .deb: the libraries' packages come from dpkg-shlibdeps, the font's is
# named, since the programs open it by its path.
set(CPACK_PACKAGE_NAME tumbrix-editor)
set(CPACK_PACKAGE_VENDOR "Tumbrix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor of the block-puzzle game Tumbrix")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
tumbrix-editor paints, orders and saves the levels of Tumbrix, a block-puzzle
game for the GP2X handheld, in a window on a desktop; tumbrix-levels checks,
draws and imports level packs.")
set(CPACK_PACKAGE_CONTACT "Tumbrix developers <tumbrix@users.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ttf-bitstream-vera)
# Built for another Debian architecture (the ARM toolchain file names it):
# the package is that architecture's, and dpkg-shlibdeps finds the libraries
# in the sysroot and their packages in the sysroot's own dpkg database
# (scripts/arm-sysroot.sh keeps one), which cpack hands it as DPKG_ADMINDIR.
if(TUMBRIX_DEB_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TUMBRIX_DEB_ARCHITECTURE})
endif()
if(CMAKE_SYSROOT)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE}
        ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    if(EXISTS ${CMAKE_SYSROOT}/var/lib/dpkg/status)
        file(WRITE ${PROJECT_BINARY_DIR}/CPackSysroot.cmake
             "set(ENV{DPKG_ADMINDIR} \"${CMAKE_SYSROOT}/var/lib/dpkg\")\n")
        set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSysroot.cmake)
    endif()
endif()
include(CPack)

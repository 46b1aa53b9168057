# The installed game and its Debian package.
#
# `cmake --install <build> --prefix P` lays out
#   P/games/hearthline                                  (app/CMakeLists.txt)
#   P/share/games/hearthline/...                        (data/ and the generated clips; no fonts, see
#                                                        HEARTHLINE_SYSTEM_FONTS)
#   P/share/applications/hearthline.desktop
#   P/share/metainfo/org.hearthline.hearthline.metainfo.xml
#   P/share/icons/hicolor/<N>x<N>/apps/hearthline.png   (N = 16 32 48 64 128 256)
#   P/share/man/man6/hearthline.6.gz
#   P/share/doc/hearthline/copyright, changelog.gz
# and the game finds its data from its own place (../share/games/hearthline beside games/), so any
# prefix works. `cmake --build <build> --target package` makes the .deb with CPack; it installs
# under /usr. scripts/package-check builds it with Debian's hardening flags (the `package` preset,
# cmake/DebianBuildFlags.cmake)
# and runs lintian, the validators and an install on it.
#
# The icons are drawn by packaging/make_icon.py and committed, so a build needs no Python for them;
# run the script again after changing the drawing.

set(HEARTHLINE_ICON_SIZES 16 32 48 64 128 256)
set(HEARTHLINE_APPSTREAM_ID org.hearthline.hearthline)

# Debian wants the man page and the changelog compressed with the most compression and no time
# stamp in the file, so the package is the same byte for byte from one build to the next.
find_program(HEARTHLINE_GZIP gzip REQUIRED)
set(hearthline_packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${hearthline_packaging_out})
add_custom_command(OUTPUT ${hearthline_packaging_out}/hearthline.6.gz
                   COMMAND ${HEARTHLINE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/hearthline.6 > hearthline.6.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/hearthline.6
                   WORKING_DIRECTORY ${hearthline_packaging_out} VERBATIM)
add_custom_command(OUTPUT ${hearthline_packaging_out}/changelog.gz
                   COMMAND ${HEARTHLINE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
                   WORKING_DIRECTORY ${hearthline_packaging_out} VERBATIM)
add_custom_target(hearthline_packaging_docs ALL
                  DEPENDS ${hearthline_packaging_out}/hearthline.6.gz ${hearthline_packaging_out}/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/hearthline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HEARTHLINE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS HEARTHLINE_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/hearthline-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME hearthline.png)
endforeach()
install(FILES ${hearthline_packaging_out}/hearthline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${hearthline_packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(HEARTHLINE_PACKAGE_MAINTAINER "Hearthline developers <hearthline@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hearthline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Hearthline")
set(CPACK_PACKAGE_CONTACT "${HEARTHLINE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "survival colony builder in a frozen landscape")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HEARTHLINE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hearthline.example.org/")
# The library packages the binary links, worked out by dpkg-shlibdeps; beside them what it opens at
# run time without linking: SDL loads OpenGL (GLX, or EGL for a picture without a display) and a
# driver for it, and the interface reads the fonts of the two font packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libegl1, libgl1-mesa-dri | libgl1-amber-dri, fonts-dejavu-core, fonts-material-design-icons-iconfont")
# The message box a start that cannot open its window shows (SDL's, on X11) draws with the X
# server's core fonts; without them it cannot show and only the line on stderr remains.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
# CPack opens the control file's description with the summary above; this is the rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A train has crashed in the snow; its survivors become the workers of a camp\n\
that runs by itself while you choose what to build next: warehouses, a smelter,\n\
a forge, a tower, and the skills that make the work quicker. The game's code\n\
and data are under the MIT licence.")
include(CPack)

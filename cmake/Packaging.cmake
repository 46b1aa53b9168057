# The installed game and its Debian package.
#
# `cmake --install <build> --prefix P` lays out
#   P/bin/hearthline                                  (app/CMakeLists.txt)
#   P/share/hearthline/data/...                       (the top-level install of data/, fonts and licences included)
#   P/share/applications/hearthline.desktop
#   P/share/icons/hicolor/<N>x<N>/apps/hearthline.png (N = 16 32 48 64 128 256)
#   P/share/doc/hearthline/copyright
# and the game finds its data from its own place (../share/hearthline/data beside bin/), so any
# prefix works. `cmake --build <build> --target package` makes the .deb with CPack; it installs
# under /usr.
#
# The icons are drawn by packaging/make_icon.py and committed, so a build needs no Python for them;
# run the script again after changing the drawing.

set(HEARTHLINE_ICON_SIZES 16 32 48 64 128 256)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/hearthline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS HEARTHLINE_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/hearthline-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME hearthline.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(HEARTHLINE_PACKAGE_MAINTAINER "Hearthline developers <hearthline@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hearthline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Hearthline")
set(CPACK_PACKAGE_CONTACT "${HEARTHLINE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "survival colony builder in a frozen landscape")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HEARTHLINE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the binary needs, worked out by dpkg-shlibdeps from what it links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack opens the control file's description with the summary above; this is the rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A train has crashed in the snow; its survivors become the workers of a camp\n\
that runs by itself while you choose what to build next: warehouses, a smelter,\n\
a forge, a tower, and the skills that make the work quicker.")
include(CPack)

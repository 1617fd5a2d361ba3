# The Debian package, made by CPack's DEB generator from the install rules;
# scripts/package builds it. Before packing, debianlayout.cmake gives the
# staged tree Debian's layout.
set(NUMBRAVA_MAINTAINER "Numbrava developers <${NUMBRAVA_SUPPORT_EMAIL_INTERNAL}>")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in debian/changelog.Debian @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numbrava)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Numbrava developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-tile number-merging puzzle")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NUMBRAVA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NUMBRAVA_SITE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform, so the game can be a native Wayland client where the
# desktop asks Qt for one; the system-wide Esc then comes through the portal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qtwayland5)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debianlayout.cmake)
# Read by debianlayout.cmake.
set(CPACK_NUMBRAVA_STRIP ${CMAKE_STRIP})
set(CPACK_NUMBRAVA_DEBIAN_FILES ${CMAKE_CURRENT_BINARY_DIR}/debian)
set(CPACK_NUMBRAVA_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_NUMBRAVA_DATADIR ${CMAKE_INSTALL_DATADIR})
set(CPACK_NUMBRAVA_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_NUMBRAVA_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/numbrava)
include(CPack)

# The Windows installer numbrava-<version>-win64.exe, made by CPack's NSIS
# generator with Debian's nsis package from the install rules;
# scripts/build-windows builds it. The installer script is NSIS.template.in
# beside this file.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME numbrava)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Numbrava developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-tile number-merging puzzle")
set(CPACK_PACKAGE_FILE_NAME numbrava-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Numbrava)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Numbrava)
set(CPACK_NSIS_PACKAGE_NAME Numbrava)
set(CPACK_NSIS_DISPLAY_NAME Numbrava)
set(CPACK_NSIS_URL_INFO_ABOUT ${NUMBRAVA_SITE_URL})
set(CPACK_NSIS_CONTACT ${NUMBRAVA_SUPPORT_EMAIL_FIRST})
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/MainWindow/Resources/favicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The installed program without its symbol table, which only build-windows/
# keeps.
set(CPACK_STRIP_FILES ON)
# The program's folder inside the installation folder.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(CPack)

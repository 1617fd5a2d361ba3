# The Windows program: a GUI program (no console window) with its icon and
# version information, and, against a static Qt, one self-contained file.
enable_language(RC)
set(NUMBRAVA_ICON_FILE ${PROJECT_SOURCE_DIR}/resources/MainWindow/Resources/numbrava.ico)
configure_file(numbrava.rc.in numbrava.rc @ONLY)
target_sources(numbrava PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/numbrava.rc)
# MinGW-w64's C runtime enters a GUI program through main() whenever the
# program has one: it splits the command line itself, in the ANSI code page,
# and a WinMain of the program's or of Qt's own library would never run.
set_target_properties(numbrava PROPERTIES WIN32_EXECUTABLE ON Qt5_NO_LINK_QTMAIN ON)

get_target_property(qtCoreType Qt5::Core TYPE)
if(qtCoreType STREQUAL STATIC_LIBRARY)
    # A static Qt would link every plugin it has into the program, each with a
    # generated file that imports it. staticplugins.cpp imports the ones the
    # game needs, so the automatic ones are switched off and just those
    # plugins' archives are linked, with what they need.
    qt5_import_plugins(numbrava EXCLUDE ${Qt5Gui_PLUGINS} ${Qt5Widgets_PLUGINS} ${Qt5Network_PLUGINS})
    foreach(plugin Qt5::QWindowsIntegrationPlugin Qt5::QWindowsVistaStylePlugin Qt5::QJpegPlugin
            Qt5::QICOPlugin)
        get_target_property(archive ${plugin} IMPORTED_LOCATION_RELEASE)
        get_target_property(needs ${plugin} INTERFACE_LINK_LIBRARIES)
        target_link_libraries(numbrava PRIVATE ${archive} ${needs})
    endforeach()
    # MinGW's runtime too (libgcc, libstdc++, winpthread): no DLL beside the
    # program but the system's own.
    target_link_options(numbrava PRIVATE -static)
endif()

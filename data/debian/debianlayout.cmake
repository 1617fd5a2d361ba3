# Run by CPack on the staged tree of the Debian package, just before packing,
# to follow Debian's policy: the game in /usr/games, stripped as dh_strip does;
# manual pages and documents over 4 kB compressed (gzip -9n: no name or time
# in the bytes); the Debian changelog compressed beside them; and the
# machine-readable copyright file in place of LICENSE, since Debian keeps the
# GPL's full text in /usr/share/common-licenses.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_NUMBRAVA_DOCDIR})

function(compress file)
    execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "gzip ${file} failed: ${result}")
    endif()
endfunction()

# A session's PATH may lack /usr/games (root's does), so the desktop entry
# names the program by its full path.
file(MAKE_DIRECTORY ${root}/games)
file(RENAME ${root}/${CPACK_NUMBRAVA_BINDIR}/numbrava ${root}/games/numbrava)
file(REMOVE_RECURSE ${root}/${CPACK_NUMBRAVA_BINDIR})
execute_process(COMMAND ${CPACK_NUMBRAVA_STRIP} --remove-section=.comment --remove-section=.note
    ${root}/games/numbrava RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed: ${result}")
endif()
set(entry ${root}/${CPACK_NUMBRAVA_DATADIR}/applications/org.example.Numbrava.desktop)
file(READ ${entry} text)
string(REPLACE "\nExec=numbrava\n" "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/numbrava\n" packaged
    "${text}")
if(packaged STREQUAL text)
    message(FATAL_ERROR "${entry} has no line Exec=numbrava")
endif()
file(WRITE ${entry} "${packaged}")

file(REMOVE ${doc}/LICENSE)
file(GLOB_RECURSE pages ${root}/${CPACK_NUMBRAVA_MANDIR}/*)
foreach(page ${pages})
    compress(${page})
endforeach()
file(GLOB documents ${doc}/*)
foreach(document ${documents})
    file(SIZE ${document} size)
    if(size GREATER 4096)
        compress(${document})
    endif()
endforeach()

file(COPY ${CPACK_NUMBRAVA_DEBIAN_FILES}/copyright ${CPACK_NUMBRAVA_DEBIAN_FILES}/changelog.Debian
    DESTINATION ${doc})
compress(${doc}/changelog.Debian)

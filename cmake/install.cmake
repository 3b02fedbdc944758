# What `cmake --install` puts in place and what cpack packs: the two programs, the manual
# page, and the opening book built from data/openings.txt by tolvane-makebook. On POSIX the
# files go to the usual places under the prefix and `cpack -G DEB` makes a Debian package; for
# Windows everything lies in one folder, as a front end there expects an engine's files next
# to its program, and `cpack -G ZIP` packs that folder.
include(GNUInstallDirs)

set(TOLVANE_BOOK_DIR ${PROJECT_BINARY_DIR}/book)
set(TOLVANE_OPENINGS ${PROJECT_SOURCE_DIR}/data/openings.txt)
if(WIN32)
  set(TOLVANE_PROGRAM_DEST .)
  set(TOLVANE_DOC_DEST .)
  set(TOLVANE_DATA_DEST .)
else()
  set(TOLVANE_PROGRAM_DEST ${CMAKE_INSTALL_BINDIR})
  set(TOLVANE_DOC_DEST ${CMAKE_INSTALL_DOCDIR})
  set(TOLVANE_DATA_DEST ${CMAKE_INSTALL_DATADIR}/tolvane)
endif()

install(TARGETS tolvane tolvane-large RUNTIME DESTINATION ${TOLVANE_PROGRAM_DEST})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${TOLVANE_DOC_DEST})
# The licence (GPL-3.0-or-later): the copyright file in Debian's format beside the README, and
# on Windows, which has no copy of the licence of its own, the whole text.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${TOLVANE_DOC_DEST})
else()
  install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${TOLVANE_DOC_DEST})
endif()
install(FILES ${TOLVANE_OPENINGS} DESTINATION ${TOLVANE_DATA_DEST})
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/tolvane.6 ${PROJECT_SOURCE_DIR}/doc/tolvane-large.6
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  # Windows has no manual pages: the page goes along as plain text, formatted by groff.
  find_program(TOLVANE_GROFF groff)
  if(TOLVANE_GROFF)
    set(TOLVANE_PAGE_TEXT ${PROJECT_BINARY_DIR}/tolvane.txt)
    add_custom_command(
      OUTPUT ${TOLVANE_PAGE_TEXT}
      COMMAND ${TOLVANE_GROFF} -man -Tascii -P-cbou -ww ${PROJECT_SOURCE_DIR}/doc/tolvane.6
              > ${TOLVANE_PAGE_TEXT}
      DEPENDS ${PROJECT_SOURCE_DIR}/doc/tolvane.6
      COMMENT "Formatting the manual page as tolvane.txt")
    add_custom_target(tolvane_page_text ALL DEPENDS ${TOLVANE_PAGE_TEXT})
    install(FILES ${TOLVANE_PAGE_TEXT} DESTINATION ${TOLVANE_DOC_DEST})
  else()
    message(WARNING "groff not found: the manual page is not formatted for the package")
  endif()
endif()

# The opening book: rebuilt whenever the list of lines or the book maker changes. A
# cross-build runs the book maker through its emulator (wine for Windows); without one it
# cannot run it, and the book is neither built nor installed.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING "no emulator for the programs built: the opening book is not built")
elseif(TARGET tolvane-makebook)
  add_custom_command(
    OUTPUT ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_BOOK_DIR}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tolvane-makebook> ${TOLVANE_OPENINGS}
            ${TOLVANE_BOOK_DIR}
    DEPENDS tolvane-makebook ${TOLVANE_OPENINGS}
    COMMENT "Building the opening book tolvbook.w / tolvbook.b"
    VERBATIM)
  add_custom_target(tolvane_book ALL
    DEPENDS ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b)
  install(FILES ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b
          DESTINATION ${TOLVANE_DATA_DEST})
  if(TARGET tolvane_tests)
    add_dependencies(tolvane_tests tolvane_book)
    target_compile_definitions(tolvane_tests PRIVATE
      TOLVANE_BOOK_DIR="${TOLVANE_BOOK_DIR}" TOLVANE_OPENINGS="${TOLVANE_OPENINGS}"
      TOLVANE_MAKEBOOK_BIN="$<TARGET_FILE:tolvane-makebook>")
  endif()
endif()

# Packages: cpack in the build directory (a Debian package, or for Windows a zip).
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "Tolvane developers")
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for a text console and chess front ends")
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane plays chess at the console or under a graphical front end speaking the\
 line-based chess-engine protocol (versions 1 and 2) or UCI. The package holds the engine in\
 two sizes (tolvane and tolvane-large), its manual page and an opening book. Licence:\
 GPL-3.0-or-later.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # The zip holds one folder, tolvane-VERSION-win64, with every file in it.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  find_program(TOLVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TOLVANE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard")
endif()
include(CPack)

# What `cmake --install` puts in place and what `cpack -G DEB` packs: the two programs, the
# manual page, and the opening book built from data/openings.txt by tolvane-makebook.
include(GNUInstallDirs)

install(TARGETS tolvane tolvane-large RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/tolvane.6 ${PROJECT_SOURCE_DIR}/doc/tolvane-large.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The opening book: rebuilt whenever the list of lines or the book maker changes.
set(TOLVANE_BOOK_DIR ${PROJECT_BINARY_DIR}/book)
set(TOLVANE_OPENINGS ${PROJECT_SOURCE_DIR}/data/openings.txt)
install(FILES ${TOLVANE_OPENINGS} DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane)
if(TARGET tolvane-makebook)
  add_custom_command(
    OUTPUT ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_BOOK_DIR}
    COMMAND tolvane-makebook ${TOLVANE_OPENINGS} ${TOLVANE_BOOK_DIR}
    DEPENDS tolvane-makebook ${TOLVANE_OPENINGS}
    COMMENT "Building the opening book tolvbook.w / tolvbook.b"
    VERBATIM)
  add_custom_target(tolvane_book ALL
    DEPENDS ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b)
  install(FILES ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane)
  if(TARGET tolvane_tests)
    add_dependencies(tolvane_tests tolvane_book)
    target_compile_definitions(tolvane_tests PRIVATE
      TOLVANE_BOOK_DIR="${TOLVANE_BOOK_DIR}" TOLVANE_OPENINGS="${TOLVANE_OPENINGS}"
      TOLVANE_MAKEBOOK_BIN="$<TARGET_FILE:tolvane-makebook>")
  endif()
endif()

# Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "Tolvane developers")
set(CPACK_PACKAGE_CONTACT "Tolvane developers <tolvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for a text console and chess front ends")
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvane plays chess at the console or under a graphical front end speaking the\
 line-based chess-engine protocol (version 1). The package holds the engine in two sizes\
 (tolvane and tolvane-large), its manual page and an opening book.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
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
include(CPack)

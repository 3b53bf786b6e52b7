# What "cmake --install" puts on a machine and what "cpack -G DEB" packs:
# the programs, the manual pages (version filled in), the examples, the
# sysop's guide and the licence, in the places a Debian system looks for them.
include(GNUInstallDirs)

# build/man is laid out as a manual directory, so MANPATH can point at it.
# The pages in doc/ name the version themselves (so that "man -l doc/felm.1"
# shows it); tests/man_pages.sh checks that they name this build's.
set(FELM_MAN_DIR ${CMAKE_BINARY_DIR}/man)
configure_file(${CMAKE_SOURCE_DIR}/doc/felm.1 ${FELM_MAN_DIR}/man1/felm.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/doc/felm.cfg.5 ${FELM_MAN_DIR}/man5/felm.cfg.5 @ONLY)

install(TARGETS felm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET felmlist)
  install(TARGETS felmlist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Installed compressed, as Debian keeps manual pages (-n: no name or time
# stamp inside, so the same page gives the same bytes).
set(FELM_MAN_PAGES man1/felm.1 man5/felm.cfg.5)
if(TARGET felmlist)
  configure_file(${CMAKE_SOURCE_DIR}/doc/felmlist.1 ${FELM_MAN_DIR}/man1/felmlist.1 @ONLY)
  list(APPEND FELM_MAN_PAGES man1/felmlist.1)
endif()
set(FELM_MAN_ARCHIVES)
foreach(page ${FELM_MAN_PAGES})
  add_custom_command(OUTPUT ${FELM_MAN_DIR}/${page}.gz
                     COMMAND gzip -9n -c ${FELM_MAN_DIR}/${page} > ${FELM_MAN_DIR}/${page}.gz
                     DEPENDS ${FELM_MAN_DIR}/${page})
  list(APPEND FELM_MAN_ARCHIVES ${FELM_MAN_DIR}/${page}.gz)
  get_filename_component(section_dir ${page} DIRECTORY)
  install(FILES ${FELM_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${section_dir})
endforeach()
add_custom_target(felm_man_pages ALL DEPENDS ${FELM_MAN_ARCHIVES})
install(FILES
          ${CMAKE_SOURCE_DIR}/examples/FELM.CFG
          ${CMAKE_SOURCE_DIR}/examples/felm.cron
          ${CMAKE_SOURCE_DIR}/examples/felm.env
          ${CMAKE_SOURCE_DIR}/examples/felm.service
          ${CMAKE_SOURCE_DIR}/examples/felm.timer
          ${CMAKE_SOURCE_DIR}/examples/felm.logrotate
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The sysop's guide with its pictures, beside the README that points to it,
# and the JSON Schema of the web site's JSON files, for the board's own
# programs.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/sysop-guide.md
              ${CMAKE_SOURCE_DIR}/doc/felm-site.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian keeps a package's licence in its doc directory under this name.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)

set(CPACK_PACKAGE_NAME felm)
set(CPACK_PACKAGE_VERSION ${FELM_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "FELM maintainers <felm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "file lists for Remote Access 2.0x bulletin boards")
set(CPACK_PACKAGE_DESCRIPTION
    "felm reads the file database of a Remote Access 2.0x board (CONFIG.RA, \
FILES.RA and each area's HDR, IDX and TXT files) and writes the allfiles \
and newfiles lists callers download, as CP437 text or self-viewing DOS \
programs. It can compact the file database, pack the lists with an \
archiver and move them into a download area. It runs unattended from cron \
or a systemd timer.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the shared libraries felm links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zip, arj, jlha-utils, logrotate")
set(CPACK_GENERATOR DEB)
include(CPack)

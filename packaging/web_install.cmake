# Installing the browser version (the quirto-web package): the site and the
# one-file page in share/quirto/web/, the guide's lessons reachable as
# share/quirto/aulas/, and the classroom command quirto-sala with the server
# it runs and its manual pages. Included by the browser build.
include(GNUInstallDirs)

set(_web ${CMAKE_INSTALL_DATADIR}/quirto/web)
install(DIRECTORY ${QUIRTO_SITE_DIR}/ DESTINATION ${_web})
install(FILES ${QUIRTO_ONE_FILE} DESTINATION ${_web})
# The installed guide is opened from disk as often as from quirto-sala:
# its lesson links open the one-file page, which works both ways (the site's
# index.html needs a server).
install(CODE "
  file(GLOB _pages \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_web}/guia/*.html\")
  foreach(_page \${_pages})
    file(READ \${_page} _text)
    string(REPLACE \"href=\\\"../index.html#\" \"href=\\\"../quirto.html#\" _text \"\${_text}\")
    file(WRITE \${_page} \"\${_text}\")
  endforeach()
  file(CREATE_LINK web/guia/aulas \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/quirto/aulas\"
       SYMBOLIC)")
install(PROGRAMS scripts/quirto-sala DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES scripts/serve-web.py DESTINATION ${CMAKE_INSTALL_DATADIR}/quirto/sala)

set(_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/quirto-sala.1.in ${_pkg}/quirto-sala.1 @ONLY)
configure_file(packaging/quirto-sala.pt.1.in ${_pkg}/pt/quirto-sala.1 @ONLY)
foreach(f quirto-sala.1 pt/quirto-sala.1)
  execute_process(COMMAND gzip -9n -c ${_pkg}/${f} OUTPUT_FILE ${_pkg}/${f}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${_pkg}/quirto-sala.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/pt/quirto-sala.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pt/man1)

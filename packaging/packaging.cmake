# Installing the desktop program and packaging it as .deb files: quirto
# (the program with its menu entry, icon, metadata and manual) and
# quirto-replay (the headless tool, the only one that links libpng).
include(GNUInstallDirs)

set(QUIRTO_RELEASE_DATE 2026-12-22 CACHE STRING "Date of this version's release (YYYY-MM-DD)")
# AppStream ids are reverse-DNS and must never change once published.
set(QUIRTO_APP_ID io.github.quirto.Quirto CACHE STRING "AppStream component id")
set(QUIRTO_MAINTAINER_EMAIL equipe@quirto.invalid CACHE STRING "Maintainer address of the Debian packages")
# AppStream accepts only web addresses for screenshots: the block is left
# out until the replay shot (docs/screenshot.png) is published somewhere.
set(QUIRTO_SCREENSHOT_URL "" CACHE STRING "Public https address of docs/screenshot.png")

set(QUIRTO_SCREENSHOTS "")
if(QUIRTO_SCREENSHOT_URL)
  set(QUIRTO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>A primeira tela</caption>
      <image type=\"source\" width=\"640\" height=\"400\">${QUIRTO_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>
")
endif()

execute_process(COMMAND date -u -R -d "${QUIRTO_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QUIRTO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)

set(_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/quirto.metainfo.xml.in ${_pkg}/${QUIRTO_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${_pkg}/changelog @ONLY)
configure_file(packaging/quirto.6.in ${_pkg}/quirto.6 @ONLY)
configure_file(packaging/quirto-replay.1.in ${_pkg}/quirto-replay.1 @ONLY)
# Debian wants manual pages and changelogs compressed, without a time stamp.
foreach(f quirto.6 quirto-replay.1 changelog)
  execute_process(COMMAND gzip -9n -c ${_pkg}/${f} OUTPUT_FILE ${_pkg}/${f}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The Debian copyright file: our licence, then the embedded fonts' notices.
file(READ LICENSE _license)
file(READ THIRD-PARTY-NOTICES _notices)
file(WRITE ${_pkg}/copyright "Quirto ${PROJECT_VERSION}, by Equipe Quirto.\n\n${_license}\n\n${_notices}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE THIRD-PARTY-NOTICES)

set(_doc ${CMAKE_INSTALL_DATADIR}/doc)
# Every folder the install rules below write into, relative to the prefix:
# the install notes which of them (and of their parents) it is about to
# make, so that `make uninstall` removes those again and no other.
set(QUIRTO_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_MANDIR}/man1 ${_doc}/quirto ${_doc}/quirto-replay)
foreach(size 48 64 128 192 256 512)
  list(APPEND QUIRTO_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(_record_code "set(QUIRTO_RECORD_DIR \"${CMAKE_BINARY_DIR}/install-records\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_record.cmake\")")
install(CODE "set(QUIRTO_RECORD_STEP begin)
  set(QUIRTO_RECORD_FOLDERS \"${QUIRTO_INSTALL_FOLDERS}\")
  ${_record_code}")
install(TARGETS quirto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quirto)
install(FILES packaging/quirto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT quirto)
install(FILES assets/icon/quirto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT quirto)
foreach(size 48 64 128 192 256 512)
  install(FILES assets/icon/quirto-${size}.png RENAME quirto.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT quirto)
endforeach()
install(FILES ${_pkg}/${QUIRTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT quirto)
install(FILES ${_pkg}/quirto.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT quirto)
install(FILES README.md LICENSE THIRD-PARTY-NOTICES fonts/HERSHEY-NOTICE.txt docs/screenshot.png
          ${_pkg}/copyright ${_pkg}/changelog.gz
        DESTINATION ${_doc}/quirto COMPONENT quirto)

# OPTIONAL: a `make run` tree builds the program alone
install(TARGETS quirto-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT replay OPTIONAL)
install(FILES ${_pkg}/quirto-replay.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT replay)
install(FILES ${_pkg}/copyright ${_pkg}/changelog.gz DESTINATION ${_doc}/quirto-replay COMPONENT replay)

# last of the install rules: the record of what they wrote
install(CODE "set(QUIRTO_RECORD_STEP end)
  ${_record_code}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quirto)
set(CPACK_PACKAGE_VENDOR "Equipe Quirto")
set(CPACK_PACKAGE_CONTACT "Equipe Quirto <${QUIRTO_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL quirto replay)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_QUIRTO_PACKAGE_NAME quirto)
set(CPACK_DEBIAN_REPLAY_PACKAGE_NAME quirto-replay)
set(CPACK_DEBIAN_REPLAY_PACKAGE_SECTION science)
# (CPack indents the lines after the first itself)
set(CPACK_COMPONENT_QUIRTO_DESCRIPTION "horizontal spring-mass oscillator for teaching mechanics
Quirto teaches the mechanics of a horizontal spring-mass oscillator, in
Portuguese. The student sets amplitude, phase, spring constant, mass and
friction on text screens, then watches the motion on a graphics screen:
four graphs against time, an animation of the spring and body, and a panel
of numeric results.")
set(CPACK_COMPONENT_REPLAY_DESCRIPTION "headless runs of Quirto with a key script
quirto-replay runs the whole Quirto program on a headless host with a
virtual clock, feeding it a script of keys, and writes PNG shots of its
screens and a log of its tones. It is the reference that the desktop and
browser versions are tested against.")
include(CPack)

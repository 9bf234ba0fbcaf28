# Installing the desktop program and packaging it as .deb files: quirto
# (the program with its menu entry, icon, metadata and manual) and
# quirto-replay (the headless tool, the only one that links libpng).
include(GNUInstallDirs)

set(QUIRTO_RELEASE_DATE 2026-12-22 CACHE STRING "Date of this version's release (YYYY-MM-DD)")
# AppStream ids are reverse-DNS, lowercase, and must never change once
# published; the desktop entry and the metadata are named after it.
set(QUIRTO_APP_ID io.github.quirto.quirto CACHE INTERNAL "AppStream component id")
# Off in the Debian source package's build, where debhelper writes each
# package's copyright and changelog itself.
option(QUIRTO_PACKAGE_DOCS "Install the copyright and Debian changelog files into share/doc" ON)
# AppStream accepts only web addresses for screenshots: the block is left
# out until the replay shot (docs/screenshot.png) is published somewhere.
set(QUIRTO_SCREENSHOT_URL "" CACHE STRING "Public https address of docs/screenshot.png")

# The maintainer, the home page and the Debian revision are debian/'s: the
# packages `make package` writes say the same as dpkg-buildpackage's.
file(STRINGS debian/control QUIRTO_MAINTAINER REGEX "^Maintainer: ")
string(REGEX REPLACE "^Maintainer: *" "" QUIRTO_MAINTAINER "${QUIRTO_MAINTAINER}")
file(STRINGS debian/control QUIRTO_HOMEPAGE REGEX "^Homepage: ")
string(REGEX REPLACE "^Homepage: *" "" QUIRTO_HOMEPAGE "${QUIRTO_HOMEPAGE}")
file(STRINGS debian/changelog _top LIMIT_COUNT 1)
if(NOT _top MATCHES "^quirto \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog does not start with a quirto (VERSION-REVISION) entry: ${_top}")
endif()
# (tests/packaging_test.sh fails when the two versions part)
set(QUIRTO_DEBIAN_UPSTREAM ${CMAKE_MATCH_1})
set(QUIRTO_DEBIAN_REVISION ${CMAKE_MATCH_2} CACHE INTERNAL "Debian revision, from debian/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS debian/control debian/changelog)

set(QUIRTO_SCREENSHOTS "")
if(QUIRTO_SCREENSHOT_URL)
  set(QUIRTO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The first screen</caption>
      <caption xml:lang=\"pt\">A primeira tela</caption>
      <image type=\"source\" width=\"640\" height=\"400\">${QUIRTO_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>
")
endif()

set(_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/quirto.metainfo.xml.in ${_pkg}/${QUIRTO_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/quirto.6.in ${_pkg}/quirto.6 @ONLY)
configure_file(packaging/quirto.pt.6.in ${_pkg}/pt/quirto.6 @ONLY)
# quirto-replay(1), from the text its --help is made of
execute_process(COMMAND ${Python3_EXECUTABLE} tools/replay_doc.py --man ${_pkg}/quirto-replay.1
                        --version ${PROJECT_VERSION} --date ${QUIRTO_RELEASE_DATE}
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tools/replay_doc.py tools/replay_options.txt)
configure_file(debian/changelog ${_pkg}/changelog.Debian COPYONLY)
# Debian wants manual pages and changelogs compressed, without a time stamp.
foreach(f quirto.6 pt/quirto.6 quirto-replay.1 changelog.Debian)
  execute_process(COMMAND gzip -9n -c ${_pkg}/${f} OUTPUT_FILE ${_pkg}/${f}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(_doc ${CMAKE_INSTALL_DATADIR}/doc)
# Every folder the install rules below write into, relative to the prefix:
# the install notes which of them (and of their parents) it is about to
# make, so that `make uninstall` removes those again and no other.
set(QUIRTO_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/mime/packages
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_MANDIR}/man1 ${_doc}/quirto ${_doc}/quirto-replay
    ${CMAKE_INSTALL_MANDIR}/pt/man6 ${_doc}/quirto/guia/imagens ${_doc}/quirto/guia/aulas)
foreach(size 48 64 128 192 256 512)
  list(APPEND QUIRTO_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(_record_code "set(QUIRTO_RECORD_DIR \"${CMAKE_BINARY_DIR}/install-records\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_record.cmake\")")
install(CODE "set(QUIRTO_RECORD_STEP begin)
  set(QUIRTO_RECORD_FOLDERS \"${QUIRTO_INSTALL_FOLDERS}\")
  ${_record_code}")
install(TARGETS quirto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quirto)
install(FILES packaging/${QUIRTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT quirto)
# the lesson files' type, so that a double click on one opens it in quirto
install(FILES packaging/quirto-mime.xml RENAME quirto.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        COMPONENT quirto)
install(FILES assets/icon/quirto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT quirto)
foreach(size 48 64 128 192 256 512)
  install(FILES assets/icon/quirto-${size}.png RENAME quirto.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT quirto)
endforeach()
install(FILES ${_pkg}/${QUIRTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT quirto)
install(FILES ${_pkg}/quirto.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT quirto)
install(FILES ${_pkg}/pt/quirto.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pt/man6 COMPONENT quirto)
# the users' README (Portuguese, with an English part), not the developers'.
# Its links name the repository's files: installed, what docs/ holds sits
# beside it (the screenshot), and the guide is the built one in guia/.
file(READ LEIAME.md _readme)
string(REGEX REPLACE "\\]\\(docs/guia/([a-z0-9-]+)\\.md" "](guia/\\1.html" _readme "${_readme}")
string(REPLACE "](docs/" "](" _readme "${_readme}")
file(WRITE ${_pkg}/README.md "${_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LEIAME.md)
install(FILES ${_pkg}/README.md DESTINATION ${_doc}/quirto COMPONENT quirto)
install(FILES THIRD-PARTY-NOTICES fonts/HERSHEY-NOTICE.txt docs/screenshot.png
        DESTINATION ${_doc}/quirto COMPONENT quirto)
install(DIRECTORY ${CMAKE_BINARY_DIR}/guia/ DESTINATION ${_doc}/quirto/guia COMPONENT quirto OPTIONAL)

# OPTIONAL: a `make run` tree builds the program alone
install(TARGETS quirto-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT replay OPTIONAL)
install(FILES ${_pkg}/quirto-replay.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT replay)
# debian/copyright holds the project's licence and every embedded font's
# notice, the Hershey one whole: both executables carry those glyphs
if(QUIRTO_PACKAGE_DOCS)
  install(FILES debian/copyright ${_pkg}/changelog.Debian.gz DESTINATION ${_doc}/quirto COMPONENT quirto)
  install(FILES debian/copyright ${_pkg}/changelog.Debian.gz DESTINATION ${_doc}/quirto-replay COMPONENT replay)
  # in the packages only (CPack installs by component), not in an install
  install(FILES debian/quirto.lintian-overrides RENAME quirto DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          COMPONENT quirto EXCLUDE_FROM_ALL)
  install(FILES debian/quirto-replay.lintian-overrides RENAME quirto-replay
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT replay EXCLUDE_FROM_ALL)
  if(QUIRTO_GUIDE)
    install(FILES debian/quirto.doc-base RENAME quirto.quirto-guia DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
            COMPONENT quirto EXCLUDE_FROM_ALL)
  endif()
endif()

# last of the install rules: the record of what they wrote
install(CODE "set(QUIRTO_RECORD_STEP end)
  ${_record_code}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quirto)
set(CPACK_PACKAGE_VENDOR "Equipe Quirto")
set(CPACK_PACKAGE_CONTACT "${QUIRTO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUIRTO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUIRTO_HOMEPAGE})
# SOURCE_DATE_EPOCH, from the last commit when it is not set: the same
# sources give the same packages, byte for byte
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_epoch.cmake)
set(CPACK_QUIRTO_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL quirto replay)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_QUIRTO_PACKAGE_NAME quirto)
# the voice of quirto --voz, loaded when it is asked for
set(CPACK_DEBIAN_QUIRTO_PACKAGE_RECOMMENDS "speech-dispatcher")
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

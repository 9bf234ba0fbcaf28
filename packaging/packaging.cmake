# Installing the desktop program and packaging it as .deb files: quirto
# (the program with its menu entry, icon, metadata and manual) and
# quirto-replay (the headless tool, the only one that links libpng).
include(GNUInstallDirs)

# AppStream ids are reverse-DNS, lowercase, and must never change once
# published; the desktop entry and the metadata are named after it.
set(QUIRTO_APP_ID io.github.quirto.quirto CACHE INTERNAL "AppStream component id")
# Off in the Debian source package's build, where debhelper writes each
# package's copyright and changelog itself.
option(QUIRTO_PACKAGE_DOCS "Install the copyright and Debian changelog files into share/doc" ON)
# AppStream accepts only web addresses for screenshots: the block is left
# out until the replay shot (docs/screenshot.png) is published somewhere.
set(QUIRTO_SCREENSHOT_URL "" CACHE STRING "Public https address of docs/screenshot.png")

# The maintainer, the home page and the Debian revision are debian/'s.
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
configure_file(packaging/quirto.1.in ${_pkg}/quirto.1 @ONLY)
configure_file(packaging/quirto.pt.1.in ${_pkg}/pt/quirto.1 @ONLY)
# quirto-replay(1), from the text its --help is made of
execute_process(COMMAND ${Python3_EXECUTABLE} tools/replay_doc.py --man ${_pkg}/quirto-replay.1
                        --version ${PROJECT_VERSION} --date ${QUIRTO_RELEASE_DATE}
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tools/replay_doc.py tools/replay_options.txt)
configure_file(debian/changelog ${_pkg}/changelog.Debian COPYONLY)
# Debian wants manual pages and changelogs compressed, without a time stamp.
foreach(f quirto.1 pt/quirto.1 quirto-replay.1 changelog.Debian)
  execute_process(COMMAND gzip -9n -c ${_pkg}/${f} OUTPUT_FILE ${_pkg}/${f}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(_doc ${CMAKE_INSTALL_DATADIR}/doc)
# Every folder the install rules below write into, relative to the prefix:
# the install notes which of them (and of their parents) it is about to
# make, so that `make uninstall` removes those again and no other.
set(QUIRTO_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/mime/packages
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_MANDIR}/man1 ${_doc}/quirto ${_doc}/quirto-replay
    ${CMAKE_INSTALL_MANDIR}/pt/man1 ${_doc}/quirto/guia/imagens ${_doc}/quirto/guia/aulas)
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
install(FILES ${_pkg}/quirto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT quirto)
install(FILES ${_pkg}/pt/quirto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pt/man1 COMPONENT quirto)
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
endif()

# last of the install rules: the record of what they wrote
install(CODE "set(QUIRTO_RECORD_STEP end)
  ${_record_code}")

# The desktop's caches, so that a double click on a lesson opens it in
# quirto at once: updated by an install onto this system (no DESTDIR); a
# staged install (a package's) leaves them to the package's triggers.
# `make uninstall` removes what they added and updates them again.
install(CODE "
  set(_share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    foreach(_step \"update-mime-database;mime\" \"update-desktop-database;applications\")
      list(GET _step 0 _tool)
      list(GET _step 1 _dir)
      find_program(_found_\${_tool} \${_tool})
      if(_found_\${_tool})
        execute_process(COMMAND \${_found_\${_tool}} \${_share}/\${_dir} RESULT_VARIABLE _rc)
        if(_rc EQUAL 0)
          message(STATUS \"Updated: \${_share}/\${_dir} (\${_tool})\")
        else()
          message(WARNING \"\${_tool} \${_share}/\${_dir} failed: run it again as the administrator\")
        endif()
      else()
        message(WARNING \"\${_tool} is missing: install it, then run \${_tool} \${_share}/\${_dir}\")
      endif()
    endforeach()
  else()
    message(STATUS \"Staged in DESTDIR: on the target, run update-mime-database \${_share}/mime and \"
                   \"update-desktop-database \${_share}/applications (a package's triggers do)\")
  endif()")

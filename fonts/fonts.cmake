# Generates the embedded glyph tables from Debian's font packages and the
# project's own text-mode glyphs at build time; nothing is read from font
# files when the program runs.
set(QUIRTO_FONT_VGA16 /usr/share/consolefonts/Uni2-VGA16.psf.gz)
set(QUIRTO_FONT_VGA8 /usr/share/consolefonts/Uni2-VGA8.psf.gz)
set(QUIRTO_FONT_OWN ${CMAKE_SOURCE_DIR}/fonts/own_glyphs.txt)
set(QUIRTO_FONT_HERSHEY /usr/share/hershey-fonts/futural.jhf)
foreach(font IN ITEMS ${QUIRTO_FONT_VGA16} ${QUIRTO_FONT_VGA8} ${QUIRTO_FONT_HERSHEY})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font file ${font} is missing: run scripts/install-deps.sh "
      "(packages console-setup-linux, hershey-fonts-data).")
  endif()
endforeach()

set(QUIRTO_FONT_DATA ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
add_custom_command(
  OUTPUT ${QUIRTO_FONT_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/fonts/gen_fonts.py
          --cp860 ${CMAKE_SOURCE_DIR}/src/machine/cp860_table.inc
          --vga16 ${QUIRTO_FONT_VGA16} --vga8 ${QUIRTO_FONT_VGA8}
          --own ${QUIRTO_FONT_OWN} --hershey ${QUIRTO_FONT_HERSHEY}
          --out ${QUIRTO_FONT_DATA}
  DEPENDS ${CMAKE_SOURCE_DIR}/fonts/gen_fonts.py ${CMAKE_SOURCE_DIR}/src/machine/cp860_table.inc
          ${QUIRTO_FONT_VGA16} ${QUIRTO_FONT_VGA8} ${QUIRTO_FONT_OWN} ${QUIRTO_FONT_HERSHEY}
  COMMENT "Generating the embedded fonts"
  VERBATIM)
set(QUIRTO_FONT_SOURCES ${QUIRTO_FONT_DATA})
set_source_files_properties(${QUIRTO_FONT_DATA} ${CMAKE_SOURCE_DIR}/src/machine/fonts.cpp
  ${CMAKE_SOURCE_DIR}/src/machine/font_cache.cpp
  PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/fonts)

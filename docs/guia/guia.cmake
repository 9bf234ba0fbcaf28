# The teachers' guide as HTML pages, written by docs/guia/guia.py from the
# pages' sources, with its pictures and lesson files. The desktop build
# writes it into build/.../guia (installed into share/doc/quirto/guia), the
# browser build into the site's guia/ folder. It needs Debian's
# python3-markdown; without it the guide is left out and the build says so.
execute_process(
  COMMAND ${Python3_EXECUTABLE} -c "import sys; sys.path.append('/usr/lib/python3/dist-packages'); import markdown"
  RESULT_VARIABLE quirto_no_markdown OUTPUT_QUIET ERROR_QUIET)
set(QUIRTO_GUIDE ON)
if(quirto_no_markdown)
  set(QUIRTO_GUIDE OFF)
  message(STATUS "python3-markdown is missing: the teachers' guide is not built (scripts/install-deps.sh installs it)")
endif()

function(quirto_guide_html target dir)
  if(NOT QUIRTO_GUIDE)
    return()
  endif()
  set(g ${CMAKE_SOURCE_DIR}/docs/guia)
  file(GLOB sources CONFIGURE_DEPENDS ${g}/*.md ${g}/guia.css ${g}/imagens/*.png ${g}/aulas/*.quirto)
  add_custom_command(OUTPUT ${dir}/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${Python3_EXECUTABLE} ${g}/guia.py html ${dir}
    DEPENDS ${sources} ${g}/guia.py
    COMMENT "Writing the teachers' guide as HTML pages"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${dir}/index.html)
  set(QUIRTO_GUIDE_OUTPUT ${dir}/index.html PARENT_SCOPE)
endfunction()

if(NOT EMSCRIPTEN)
  quirto_guide_html(quirto_guide ${CMAKE_BINARY_DIR}/guia)
endif()

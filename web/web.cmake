# The browser build (emscripten): the program with the web host, linked into
# site/quirto.js + site/quirto.wasm beside the page. Included by the
# top-level CMakeLists.txt when the toolchain is emscripten.

# Debian's emscripten runs Node.js at link time (its JavaScript optimiser
# needs acorn, which Debian keeps in its shared module folder), and Node 18
# and later need fetch turned off for the scripts emscripten runs. Both are
# set here for the link step, so nobody has to export anything.
set(QUIRTO_NODE_PATH /usr/share/nodejs CACHE PATH "Folder with the Node.js modules emscripten needs (acorn)")
find_program(QUIRTO_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND ${QUIRTO_NODE} --version OUTPUT_VARIABLE quirto_node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "^v([0-9]+)" _ "${quirto_node_version}")
set(quirto_node_js "'${QUIRTO_NODE}'")
set(quirto_node_run ${QUIRTO_NODE})
if(CMAKE_MATCH_1 GREATER_EQUAL 18)
  string(APPEND quirto_node_js ", '--no-experimental-fetch'")
  list(APPEND quirto_node_run --no-experimental-fetch)
endif()

set(quirto_em_config_in "${EMSCRIPTEN_ROOT_PATH}/.emscripten")
if(DEFINED ENV{EM_CONFIG})
  set(quirto_em_config_in "$ENV{EM_CONFIG}")
endif()
file(READ "${quirto_em_config_in}" quirto_em_config)
string(REGEX REPLACE "(^|\n)NODE_JS *=[^\n]*" "\\1NODE_JS = [${quirto_node_js}]" quirto_em_config
       "${quirto_em_config}")
file(WRITE ${CMAKE_BINARY_DIR}/emscripten.cfg "${quirto_em_config}")
set(quirto_em_env ${CMAKE_COMMAND} -E env "NODE_PATH=${QUIRTO_NODE_PATH}"
    "EM_CONFIG=${CMAKE_BINARY_DIR}/emscripten.cfg")

set(QUIRTO_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The key codes and the cursor's blink period for the page's modules
# (key_words.js), written by a small program from the program's own
# headers, so that the modules repeat no number.
set(QUIRTO_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_executable(quirto_key_words_js web/key_words_js.cpp)
target_include_directories(quirto_key_words_js PRIVATE ${CMAKE_BINARY_DIR}/layers/machine ${CMAKE_BINARY_DIR}/layers/hosts)
set_target_properties(quirto_key_words_js PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/generated
  CXX_LINKER_LAUNCHER "${quirto_em_env}")
target_link_options(quirto_key_words_js PRIVATE -sENVIRONMENT=node -sNODERAWFS=1)
set(quirto_key_words_file ${QUIRTO_PAGE_DIR}/key_words.js)
add_custom_command(OUTPUT ${quirto_key_words_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIRTO_PAGE_DIR}
  COMMAND ${quirto_node_run} $<TARGET_FILE:quirto_key_words_js> ${quirto_key_words_file}
  DEPENDS quirto_key_words_js
  COMMENT "Writing the key codes for the page"
  VERBATIM)

# The program: an ES module (build/web/page/quirto.js, beside the page's
# modules, and its quirto.wasm) whose default export makes emscripten's
# Module object.
add_library(quirto_web_host OBJECT src/hosts/web/host_web.cpp)
target_link_libraries(quirto_web_host PUBLIC quirto_host_rules quirto_access quirto_machine)
add_executable(quirto_web src/app/web_main.cpp)
quirto_layer_includes(quirto_web app app)
target_link_libraries(quirto_web PRIVATE quirto_web_host quirto_core)
set_target_properties(quirto_web PROPERTIES
  OUTPUT_NAME quirto
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUIRTO_PAGE_DIR}
  CXX_LINKER_LAUNCHER "${quirto_em_env}"
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/program_pre.js)
# The waits of the host hand control back to the browser (ASYNCIFY); the
# stack they save is deep enough for the program's deepest wait.
target_link_options(quirto_web PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['web_wait_key','web_sleep','web_halt']"
  -sASYNCIFY_STACK_SIZE=65536
  # a measured run's samples are a fixed record of 250 000 rows (12 MiB),
  # and a measured file opened in the page is read from up to 16 MiB of heap
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  # the stack pointer as it was before main, for starting again
  "-sEXPORTED_RUNTIME_METHODS=['stackSave','stackRestore','UTF8ToString']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/program_pre.js")

# The page's modules (web/main.js and what it imports) with the program, in
# one script: the site's quirto.js, which the one-file page holds too.
# esbuild minifies it; quirto.wasm goes beside it.
find_program(QUIRTO_ESBUILD esbuild REQUIRED)
set(quirto_page_modules main.js host.js keyboard.js keys.js lesson.js lesson_text.js qr.js a11y.js challenge.js scorm.js
  scorm_package.js own_source.js choices.js feedback.js program.js)
set(quirto_page_copies)
foreach(m ${quirto_page_modules})
  add_custom_command(OUTPUT ${QUIRTO_PAGE_DIR}/${m}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${m} ${QUIRTO_PAGE_DIR}/${m}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${m})
  list(APPEND quirto_page_copies ${QUIRTO_PAGE_DIR}/${m})
endforeach()
# The SCORM 1.2 schema files a package carries, as texts of the bundle.
foreach(x adlcp_rootv1p2.xsd imscp_rootv1p1p2.xsd imsmd_rootv1p2p1.xsd ims_xml.xsd imsmanifest.xml)
  add_custom_command(OUTPUT ${QUIRTO_PAGE_DIR}/scorm/${x}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/scorm/${x} ${QUIRTO_PAGE_DIR}/scorm/${x}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/scorm/${x})
  list(APPEND quirto_page_copies ${QUIRTO_PAGE_DIR}/scorm/${x})
endforeach()
add_custom_command(OUTPUT ${QUIRTO_SITE_DIR}/quirto.js ${QUIRTO_SITE_DIR}/quirto.wasm
  COMMAND ${QUIRTO_ESBUILD} ${QUIRTO_PAGE_DIR}/main.js --bundle --format=esm --minify --log-level=warning
          --loader:.xsd=text --loader:.xml=text --outfile=${QUIRTO_SITE_DIR}/quirto.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUIRTO_PAGE_DIR}/quirto.wasm ${QUIRTO_SITE_DIR}/quirto.wasm
  DEPENDS quirto_web ${quirto_page_copies} ${quirto_key_words_file}
  COMMENT "Bundling the page's modules and the program into quirto.js"
  VERBATIM)
add_custom_target(quirto_web_bundle ALL DEPENDS ${QUIRTO_SITE_DIR}/quirto.js ${QUIRTO_SITE_DIR}/quirto.wasm)

# The page itself.
set(quirto_page_files index.html style.css)
# the favicon, from the project's icon
configure_file(${CMAKE_SOURCE_DIR}/assets/icon/quirto.svg ${QUIRTO_SITE_DIR}/quirto.svg COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/assets/icon/quirto-32.png ${QUIRTO_SITE_DIR}/quirto-32.png COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/assets/icon/quirto-192.png ${QUIRTO_SITE_DIR}/quirto-192.png COPYONLY)
set(quirto_page_outputs)
foreach(f ${quirto_page_files})
  add_custom_command(OUTPUT ${QUIRTO_SITE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${f} ${QUIRTO_SITE_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND quirto_page_outputs ${QUIRTO_SITE_DIR}/${f})
endforeach()
add_custom_target(quirto_web_page ALL DEPENDS ${quirto_page_outputs})

# The installable site: its manifest, the icons, the script that installs
# the service worker. Then the service worker itself (its cache is named
# after the project's version and keeps every file of the site) and the
# one-file page build/web/quirto.html, from the finished site.
set(quirto_app_files
  web/manifest.webmanifest:manifest.webmanifest
  web/sw-register.js:sw-register.js
  assets/icon/quirto-192.png:icon-192.png
  assets/icon/quirto-512.png:icon-512.png
  assets/icon/quirto-maskable-512.png:icon-maskable-512.png)
foreach(pair ${quirto_app_files})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${QUIRTO_SITE_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/${from} ${QUIRTO_SITE_DIR}/${to}
    DEPENDS ${CMAKE_SOURCE_DIR}/${from})
  list(APPEND quirto_app_outputs ${QUIRTO_SITE_DIR}/${to})
endforeach()
# (its own files only: a file two targets make races in a parallel build)
add_custom_target(quirto_web_app DEPENDS ${quirto_app_outputs})
list(APPEND quirto_page_outputs ${quirto_app_outputs})

# the teachers' guide in the site's guia/, kept offline by the worker too
quirto_guide_html(quirto_web_guide ${QUIRTO_SITE_DIR}/guia)

set(QUIRTO_ONE_FILE ${CMAKE_BINARY_DIR}/quirto.html)
# The web address of the teachers' guide, for the one-file page's link to
# it (the guide is not in that file); empty: the link says where it is.
set(QUIRTO_GUIDE_URL "" CACHE STRING "Web address of the teachers' guide, linked from the one-file page")
add_custom_command(OUTPUT ${QUIRTO_SITE_DIR}/sw.js ${QUIRTO_ONE_FILE} ${QUIRTO_SITE_DIR}/licencas.html
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/pack-web.py
          --site ${QUIRTO_SITE_DIR} --version ${PROJECT_VERSION}
          --sw-template ${CMAKE_SOURCE_DIR}/web/sw.js.in --onefile ${QUIRTO_ONE_FILE} "--guide-url=${QUIRTO_GUIDE_URL}"
          --notices ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES
  DEPENDS quirto_web_bundle ${QUIRTO_SITE_DIR}/quirto.js ${quirto_page_outputs} ${QUIRTO_GUIDE_OUTPUT} ${CMAKE_SOURCE_DIR}/scripts/pack-web.py
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES
  COMMENT "Packing the site's service worker and the one-file page")
add_custom_target(quirto_web_pack ALL DEPENDS ${QUIRTO_SITE_DIR}/sw.js ${QUIRTO_ONE_FILE})
add_dependencies(quirto_web_pack quirto_web_page quirto_web_app)
if(TARGET quirto_web_guide)
  add_dependencies(quirto_web_pack quirto_web_guide)
endif()

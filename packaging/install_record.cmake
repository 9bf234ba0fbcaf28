# Run by `cmake --install` twice: first (QUIRTO_RECORD_STEP begin) to note
# which of the install's folders do not exist yet, last (end) to write what
# the install put where into the build tree's install-records/, one record
# per DESTDIR and prefix, so that packaging/uninstall.py removes exactly that
# and nothing of another install. A record already there for the same
# DESTDIR and prefix is merged into, never replaced: installing twice must
# not forget the folders the first install made.
#
# Set by the caller: QUIRTO_RECORD_STEP, QUIRTO_RECORD_DIR and (begin)
# QUIRTO_RECORD_FOLDERS, the install's folders relative to the prefix.

cmake_policy(VERSION 3.25)

set(_root "$ENV{DESTDIR}")
if(_root)
  # relative to where cmake --install runs, as the install itself reads it
  file(REAL_PATH "${_root}" _root)
  if(_root STREQUAL "/")
    set(_root "")
  endif()
endif()
cmake_path(NORMAL_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE _prefix)
string(REGEX REPLACE "(.)/$" "\\1" _prefix "${_prefix}")

if(QUIRTO_RECORD_STEP STREQUAL "begin")
  set(QUIRTO_RECORD_NEW_FOLDERS "")
  set(QUIRTO_RECORD_CHECKED "")
  foreach(_folder IN LISTS QUIRTO_RECORD_FOLDERS)
    set(_path "${_prefix}/${_folder}")
    cmake_path(NORMAL_PATH _path)
    # the folder and each parent, the prefix's own included, up to /
    while(NOT _path STREQUAL "/" AND NOT _path STREQUAL "")
      string(REGEX REPLACE "(.)/$" "\\1" _path "${_path}")
      if(NOT _path IN_LIST QUIRTO_RECORD_CHECKED)
        list(APPEND QUIRTO_RECORD_CHECKED "${_path}")
        if(NOT IS_DIRECTORY "${_root}${_path}")
          list(APPEND QUIRTO_RECORD_NEW_FOLDERS "${_path}")
        endif()
      endif()
      cmake_path(GET _path PARENT_PATH _path)
    endwhile()
  endforeach()
  return()
endif()

string(SHA1 _key "${_root}\n${_prefix}")
set(_record "${QUIRTO_RECORD_DIR}/${_key}.txt")
set(_files "")
set(_folders "")
if(EXISTS "${_record}")
  file(STRINGS "${_record}" _lines)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^file (.*)$")
      list(APPEND _files "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^folder (.*)$")
      list(APPEND _folders "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
list(APPEND _folders ${QUIRTO_RECORD_NEW_FOLDERS})
foreach(_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  list(APPEND _files "${_file}")
  # Folders the begin step did not look at (an installed folder's own
  # folders): new when the nearest one it looked at was new; otherwise they
  # may have been there before, and are left out (an uninstall keeps them).
  set(_unseen "")
  cmake_path(GET _file PARENT_PATH _parent)
  while(NOT _parent IN_LIST QUIRTO_RECORD_CHECKED AND NOT _parent STREQUAL "/" AND NOT _parent STREQUAL "")
    list(APPEND _unseen "${_parent}")
    cmake_path(GET _parent PARENT_PATH _parent)
  endwhile()
  if(_unseen AND _parent IN_LIST QUIRTO_RECORD_NEW_FOLDERS)
    list(APPEND _folders ${_unseen})
  elseif(_unseen)
    message(WARNING "install record: ${_unseen} not among the install's folders "
                    "in packaging/packaging.cmake; an uninstall will leave them")
  endif()
endforeach()
list(REMOVE_DUPLICATES _files)
list(REMOVE_DUPLICATES _folders)
list(SORT _files)
list(SORT _folders)

set(_text "# quirto install record: packaging/uninstall.py reads it\ndestdir ${_root}\nprefix ${_prefix}\n")
foreach(_folder IN LISTS _folders)
  string(APPEND _text "folder ${_folder}\n")
endforeach()
foreach(_file IN LISTS _files)
  string(APPEND _text "file ${_file}\n")
endforeach()
file(WRITE "${_record}" "${_text}")
message(STATUS "Install record: ${_record}")

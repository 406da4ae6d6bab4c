# The programs, one line a program, as NAME:FOLDER (the folder of its
# viewer), read by the top CMakeLists.txt and the web build alike. The build
# writes the C++ list (tools/) and build/programs.list from it and from what
# each folder declares with ring_viewer().
set(RING_PROGRAM_LIST
  wirering:wirering
  wirering-b:wirering
  solidring:solidring
)

# RING_PROGRAMS: the names; RING_VIEWER_FOLDERS: the viewers' folders, once each.
set(RING_PROGRAMS)
set(RING_VIEWER_FOLDERS)
foreach(entry IN LISTS RING_PROGRAM_LIST)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 folder)
  list(APPEND RING_PROGRAMS ${name})
  list(APPEND RING_VIEWER_FOLDERS ${folder})
  set(RING_FOLDER_OF_${name} ${folder})
endforeach()
list(REMOVE_DUPLICATES RING_VIEWER_FOLDERS)

# Called by a viewer's folder: LIBRARY is the viewer, NAMESPACE the one
# whose find_program finds the folder's entries in the C++ list. A program
# of the folder has its manual page in FOLDER/desktop/NAME.6.in, or is told
# of in another program's page (MAN_LINK NAME:PAGE), or has none on purpose
# (NO_MAN_PAGE NAME). The tools gather them: the list links every viewer, and
# each program of the folder is built from the one desktop main with its own
# viewer alone.
function(ring_viewer library namespace)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "MAN_LINK;NO_MAN_PAGE")
  file(RELATIVE_PATH folder ${RING_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY RING_VIEWER_LIBRARIES ${library})
  set_property(GLOBAL PROPERTY RING_VIEWER_OF_${folder} ${library} ${namespace})
  foreach(link IN LISTS arg_MAN_LINK)
    string(REPLACE ":" ";" pair ${link})
    list(GET pair 0 name)
    list(GET pair 1 page)
    set_property(GLOBAL PROPERTY RING_MAN_LINK_OF_${name} ${page})
  endforeach()
  foreach(name IN LISTS arg_NO_MAN_PAGE)
    set_property(GLOBAL PROPERTY RING_NO_MAN_PAGE_${name} TRUE)
  endforeach()
endfunction()

# The menu name of PROGRAM, the Name= of its desktop entry, into VAR.
function(ring_menu_name program var)
  set(entry ${RING_SOURCE_DIR}/${RING_FOLDER_OF_${program}}/desktop/${program}.desktop)
  if(NOT EXISTS ${entry})
    message(FATAL_ERROR "${program} has no desktop entry: write ${entry}")
  endif()
  file(STRINGS ${entry} line REGEX "^Name=" LIMIT_COUNT 1)
  string(REGEX REPLACE "^Name=" "" line "${line}")
  set(${var} "${line}" PARENT_SCOPE)
endfunction()

# The words given as a list in prose, into VAR: "a, b or c".
function(ring_in_words var)
  set(words ${ARGN})
  list(POP_BACK words last)
  string(JOIN ", " text ${words})
  string(JOIN " or " text ${text} ${last})
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

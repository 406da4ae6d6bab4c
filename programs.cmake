# The programs, each as NAME:FOLDER (the folder of its viewer), read by the
# top CMakeLists.txt and the web build alike. The C++ list
# (tools/programs.cpp) names the same programs; a test holds the two together.
set(RING_PROGRAM_LIST wirering:wirering wirering-b:wirering solidring:solidring)

# RING_PROGRAMS: the names; RING_VIEWER_FOLDERS: the viewers' folders, once each.
set(RING_PROGRAMS)
set(RING_VIEWER_FOLDERS)
foreach(entry IN LISTS RING_PROGRAM_LIST)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 folder)
  list(APPEND RING_PROGRAMS ${name})
  list(APPEND RING_VIEWER_FOLDERS ${folder})
endforeach()
list(REMOVE_DUPLICATES RING_VIEWER_FOLDERS)

# Called by a viewer's folder: LIBRARY is the viewer, NAMESPACE the one
# whose find_program finds the folder's entries in the C++ list. The tools
# gather them: the list links every viewer, and each program of the folder is
# built from the one desktop main with its own viewer alone.
function(ring_viewer library namespace)
  file(RELATIVE_PATH folder ${RING_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY RING_VIEWER_LIBRARIES ${library})
  set_property(GLOBAL PROPERTY RING_VIEWER_OF_${folder} ${library} ${namespace})
endfunction()

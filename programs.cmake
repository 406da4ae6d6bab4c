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

# The names of the programs whose viewer lives in FOLDER.
function(ring_programs_in folder out)
  set(names)
  foreach(entry IN LISTS RING_PROGRAM_LIST)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 dir)
    if(dir STREQUAL folder)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

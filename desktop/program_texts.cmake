# Each program's words from its folder, FOLDER/desktop/NAME.texts.cmake: its
# AppStream component, and its line in the install's README, which names
# every manual page too. Included by desktop/CMakeLists.txt after
# man_pages.cmake.
# PROGRAM's words, FOLDER/desktop/PROGRAM.texts.cmake: its component (NAME,
# SUMMARY, KEYWORDS, DESCRIPTION), and its line of the README (README) into
# RING_README_PROGRAMS.
function(ring_program_texts program)
  set(texts ${PROJECT_SOURCE_DIR}/${RING_FOLDER_OF_${program}}/desktop/${program}.texts.cmake)
  if(NOT EXISTS ${texts})
    message(FATAL_ERROR "${program} has no words for the desktop: write ${texts}")
  endif()
  include(${texts})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${texts})
  string(REPLACE "-" "_" RING_APPSTREAM_ID ${RING_APPSTREAM_DOMAIN}.${program})
  set(PROGRAM ${program})
  list(TRANSFORM KEYWORDS REPLACE "(.+)" "    <keyword>\\1</keyword>")
  string(JOIN "\n" KEYWORDS ${KEYWORDS})
  set(DESCRIPTION "    <p>\n      ${DESCRIPTION}\n    </p>")
  configure_file(metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${RING_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${RING_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The name in a column of 13, as ring-record's line has it.
  string(LENGTH ${program} width)
  math(EXPR pad "13 - ${width}")
  if(pad LESS 2)
    set(pad 2)
  endif()
  string(REPEAT " " ${pad} spaces)
  set(RING_README_PROGRAMS "${RING_README_PROGRAMS}  ${program}${spaces}${README}\n" PARENT_SCOPE)
endfunction()
set(RING_README_PROGRAMS)
foreach(program IN LISTS RING_PROGRAMS)
  ring_program_texts(${program})
endforeach()
string(STRIP "${RING_README_PROGRAMS}" RING_README_PROGRAMS)
set(RING_README_PROGRAMS "  ${RING_README_PROGRAMS}")
# The README of an install names every manual page.
set(RING_README_PAGES)
foreach(page IN LISTS RING_MAN_PAGES)
  get_filename_component(page ${page} NAME)
  list(APPEND RING_README_PAGES "  man 6 ${page}")
endforeach()
string(JOIN "\n" RING_README_PAGES ${RING_README_PAGES})
configure_file(README.in ${CMAKE_CURRENT_BINARY_DIR}/README @ONLY)


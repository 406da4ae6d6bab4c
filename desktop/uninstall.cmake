# cmake -DMANIFEST=FILE -P uninstall.cmake: removes the files that an install
# listed in FILE (install_manifest.txt). Folders stay: others may share them.
# cpack writes the same list with the package's paths, so a file that a
# Debian package owns is left to apt.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build")
endif()
find_program(DPKG_QUERY dpkg-query)
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    continue()
  endif()
  if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -S "${file}" RESULT_VARIABLE unowned
                    OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(unowned EQUAL 0)
      message(STATUS "Leaving ${file}: it belongs to a package (${owner}); remove that with apt")
      continue()
    endif()
  endif()
  message(STATUS "Removing ${file}")
  file(REMOVE "${file}")
endforeach()

# Read by cpack before it writes the Debian package.
cmake_policy(SET CMP0109 NEW)  # a tool is a file that may be run

# The files' times are the release's (its changelog entry), so that two
# builds of one release give the same package; a SOURCE_DATE_EPOCH that the
# caller set wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_RING_RELEASE_EPOCH})
endif()

# Without these cpack would write a package without Depends (its programs
# then fail elsewhere for want of libSDL2) or stop halfway: say what to
# install instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing_tools)
  set(missing_packages)
  foreach(tool_package IN ITEMS "file:file" "dpkg-shlibdeps:dpkg-dev")
    string(REPLACE ":" ";" pair ${tool_package})
    list(GET pair 0 tool)
    list(GET pair 1 package)
    find_program(RING_HAS_${tool} ${tool} NO_CACHE)
    if(NOT RING_HAS_${tool})
      list(APPEND missing_tools ${tool})
      list(APPEND missing_packages ${package})
    endif()
  endforeach()
  if(missing_tools)
    list(JOIN missing_tools " and " missing_tools)
    list(JOIN missing_packages " " missing_packages)
    message(FATAL_ERROR "cpack -G DEB cannot find the package's Depends without ${missing_tools}: "
                        "sudo apt-get install ${missing_packages}")
  endif()
endif()

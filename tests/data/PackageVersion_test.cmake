# The packages' version (cmake/PackageVersion.cmake). Releases, written as
# the program writes its version and in the order they come, give package
# versions that dpkg orders the same way, and CMake's comparison too, which
# takes each number by its value as winget does; the package of 1.01 as it
# was numbered before (1.01) is older than its new number. A version of
# another form fails.
#
#   cmake -DSOURCE_DIR=SOURCE -DDPKG=dpkg -P PackageVersion_test.cmake
include(${SOURCE_DIR}/cmake/PackageVersion.cmake)

# One version alone, in a process of its own (a refused one ends it).
if(DEFINED ONE_VERSION)
  zelkat_package_version(package "${ONE_VERSION}")
  message("${package}")
  return()
endif()

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# The program's version -> the package's, in the order of release.
set(releases
  1.01=1.1.0 1.02=1.2.0 1.09=1.9.0 1.10=1.10.0 1.11=1.11.0 1.99=1.99.0
  2.00=2.0.0 2.00.1=2.0.1 2.00.10=2.0.10 2.01=2.1.0 10.00=10.0.0)
set(previous "")
foreach(release ${releases})
  string(REPLACE "=" ";" release "${release}")
  list(GET release 0 version)
  list(GET release 1 expected)
  zelkat_package_version(package "${version}")
  if(NOT package STREQUAL expected)
    fail("${version} is packaged as ${package}, not ${expected}")
  endif()
  if(previous)
    execute_process(COMMAND ${DPKG} --compare-versions "${previous}" lt "${package}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      fail("dpkg does not order ${previous} before ${package}")
    endif()
    if(NOT previous VERSION_LESS package)
      fail("by its numbers ${previous} does not come before ${package}")
    endif()
  endif()
  set(previous "${package}")
endforeach()

execute_process(COMMAND ${DPKG} --compare-versions 1.01 lt 1.1.0 RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("dpkg does not upgrade the package 1.01 to 1.1.0")
endif()

foreach(version 1.1 1.001 1.1.0 1.01a 1 "")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} "-DONE_VERSION=${version}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "two digits after the[ \n]+point")
    fail("the version '${version}' is not refused: ${output}")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} package version checks failed")
endif()

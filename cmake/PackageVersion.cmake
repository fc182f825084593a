# zelkat_package_version(VARIABLE VERSION): the version that the packages
# (the Debian package, the zip, winget, the software centre's release) carry
# for the program's VERSION, MAJOR.MM or MAJOR.MM.PATCH: its numbers without
# leading zeros, three of them, so 1.01 is 1.1.0. Package managers compare
# each number by its value, so "1.01" would equal "1.1" there; the program's
# own texts keep "1.01". The version has two digits after the point (1.01,
# 1.02 ... 1.10), which these numbers order as they come; any other form
# fails.
function(zelkat_package_version variable version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9][0-9])(\\.([0-9]+))?$")
    message(FATAL_ERROR "the version ${version} is not MAJOR.MM or MAJOR.MM.PATCH "
                        "(two digits after the point)")
  endif()
  set(numbers)
  foreach(part "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_4}")
    string(REGEX REPLACE "^0+([0-9])" "\\1" number "${part}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND numbers ${number})
  endforeach()
  string(REPLACE ";" "." numbers "${numbers}")
  set(${variable} "${numbers}" PARENT_SCOPE)
endfunction()

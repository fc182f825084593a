# The shells' completions of the command line (data/completions): bash, zsh
# and fish for the Debian package, PowerShell for the Windows zip. The
# options are written in each script; the names of their choices come from
# the program's own table (contents/ChoiceNames.h), so that a choice added
# there completes without a change here. Each setting's first name for a
# value is completed, not the other spellings of it.
#
# Sets ZELKAT_COMPLETIONS_DIR, the folder of the build tree they are made in.

set(choice_names_header ${PROJECT_SOURCE_DIR}/contents/ChoiceNames.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${choice_names_header})
file(READ ${choice_names_header} choice_names_source)

# choice_names(VARIABLE TABLE): the names of TABLE's choices, each value's
# first, separated by spaces.
function(choice_names variable table)
  string(FIND "${choice_names_source}" " ${table}[] = {" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "no table ${table} in ${choice_names_header}")
  endif()
  string(SUBSTRING "${choice_names_source}" ${start} -1 rest)
  string(FIND "${rest}" "};" end)
  string(SUBSTRING "${rest}" 0 ${end} rest)
  string(REGEX MATCHALL "{\"[^\"]+\", *[A-Za-z0-9_:]+}" choices "${rest}")
  set(names)
  set(values)
  foreach(choice ${choices})
    string(REGEX REPLACE "^{\"([^\"]+)\", *([A-Za-z0-9_:]+)}$" "\\1" name "${choice}")
    string(REGEX REPLACE "^{\"([^\"]+)\", *([A-Za-z0-9_:]+)}$" "\\2" value "${choice}")
    if(NOT value IN_LIST values)
      list(APPEND values ${value})
      list(APPEND names ${name})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "no choices in ${table} of ${choice_names_header}")
  endif()
  string(REPLACE ";" " " names "${names}")
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()

choice_names(ZELKAT_LAYOUT_NAMES kLayoutNames)
choice_names(ZELKAT_CHARSET_NAMES kCharsetNames)
choice_names(ZELKAT_ORDER_NAMES kNameSortNames)
choice_names(ZELKAT_PAGE_NAMES kPageFormNames)

set(ZELKAT_COMPLETIONS_DIR ${PROJECT_BINARY_DIR}/completions)
foreach(script zelkat.bash _zelkat zelkat.fish)
  configure_file(${PROJECT_SOURCE_DIR}/data/completions/${script}.in
                 ${ZELKAT_COMPLETIONS_DIR}/${script} @ONLY)
endforeach()
# Windows' line ends, as the zip's other texts.
configure_file(${PROJECT_SOURCE_DIR}/data/completions/zelkat-completion.ps1.in
               ${ZELKAT_COMPLETIONS_DIR}/zelkat-completion.ps1 @ONLY NEWLINE_STYLE CRLF)

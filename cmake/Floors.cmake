# The program's floors and rooms, each one library made from its own folder.
#
# A folder's headers are included by their folder's name ("text/NameOrder.h").
# Each library sees its own folder and those of the libraries it links, and
# no other: it is given a folder of the build that holds a link to its own
# sources alone (build/include/text/text -> text/). An include of a floor
# above it, or of a room beside it, is then not found, and the build fails.

# zelkat_library(NAME [HEADERS_ONLY] [BELOW LIBRARY...]): the library
# zelkat_NAME of the current folder, seeing NAME/ and what BELOW sees.
# Its sources are added by the folder with target_sources.
function(zelkat_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "HEADERS_ONLY" "" "BELOW")
  set(include_dir ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${name} SYMBOLIC)
  set(target zelkat_${name})
  if(library_HEADERS_ONLY)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_dir})
    target_link_libraries(${target} INTERFACE ${library_BELOW})
    return()
  endif()
  add_library(${target} STATIC)
  target_include_directories(${target} PUBLIC ${include_dir})
  target_link_libraries(${target} PUBLIC ${library_BELOW})
  # Position-independent, for the window module that links them too;
  # without interposition, so that calls inside them stay as direct as in
  # a program.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELKAT_LIBRARIES ${target})
endfunction()

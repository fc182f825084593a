# CPack runs this on the Windows zip's files before packing them: the
# programs that the install rules put in bin/ move up beside the readme, so
# that the unpacked folder is ready to use (nothing on Windows looks in bin/).
set(staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB programs LIST_DIRECTORIES true "${staging}/bin/*")
if(NOT programs)
  message(FATAL_ERROR "the install rules put no program into bin/")
endif()
foreach(program ${programs})
  get_filename_component(name "${program}" NAME)
  if(EXISTS "${staging}/${name}")
    message(FATAL_ERROR "${name} is installed both in bin/ and beside it")
  endif()
  file(RENAME "${program}" "${staging}/${name}")
endforeach()
file(REMOVE_RECURSE "${staging}/bin")

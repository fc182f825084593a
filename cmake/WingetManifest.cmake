# CPack runs this after making the Windows zip: it fills in the winget
# manifest (data/packaging/winget, manifest version 1.10.0) with the version,
# the zip's address and checksum, and the zip's .exe programs, each a portable
# command named after its file. The manifest lands in the build tree, in the
# folder layout of the winget package repository.
list(LENGTH CPACK_PACKAGE_FILES count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zip, got: ${CPACK_PACKAGE_FILES}")
endif()
set(zip "${CPACK_PACKAGE_FILES}")
get_filename_component(zip_name "${zip}" NAME)
file(SHA256 "${zip}" ZELKAT_ZIP_SHA256)
string(TOUPPER "${ZELKAT_ZIP_SHA256}" ZELKAT_ZIP_SHA256)
set(ZELKAT_ZIP_URL "${CPACK_ZELKAT_DOWNLOAD_URL}${zip_name}")
set(ZELKAT_VERSION "${CPACK_ZELKAT_VERSION}")
set(ZELKAT_RELEASE_DATE "${CPACK_ZELKAT_RELEASE_DATE}")
set(ZELKAT_HOMEPAGE "${CPACK_ZELKAT_HOMEPAGE}")
set(ZELKAT_COPYRIGHT "${CPACK_ZELKAT_COPYRIGHT}")

# winget takes only .exe files for portable programs, and links each under
# its command's name plus .exe. That link would make "zelkat" in a console the
# window program (zelkat.exe, which a console does not wait for and which
# prints nothing there). So the installer has ArchiveBinariesDependOnPath:
# winget puts the programs' folder itself on PATH instead of linking them,
# and the console's search, .COM before .EXE in PATHEXT, finds zelkat.com.
file(GLOB programs RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
if(NOT programs)
  message(FATAL_ERROR "no program in the zip")
endif()
list(SORT programs)
set(ZELKAT_NESTED_INSTALLER_FILES "")
set(ZELKAT_COMMANDS "")
foreach(program ${programs})
  get_filename_component(command "${program}" NAME_WE)
  string(APPEND ZELKAT_NESTED_INSTALLER_FILES
         "  - RelativeFilePath: ${CPACK_PACKAGE_FILE_NAME}\\${program}\n"
         "    PortableCommandAlias: ${command}\n")
  string(APPEND ZELKAT_COMMANDS "  - ${command}\n")
endforeach()
string(REGEX REPLACE "\n$" "" ZELKAT_NESTED_INSTALLER_FILES "${ZELKAT_NESTED_INSTALLER_FILES}")
string(REGEX REPLACE "\n$" "" ZELKAT_COMMANDS "${ZELKAT_COMMANDS}")

# manifests/<first letter>/<publisher>/<package>/<version>/
set(identifier ZelkatDevelopers.Zelkat)
string(REPLACE "." "/" identifier_path "${identifier}")
string(SUBSTRING "${identifier}" 0 1 first_letter)
string(TOLOWER "${first_letter}" first_letter)
set(output "${CPACK_ZELKAT_WINGET_OUTPUT}/manifests/${first_letter}/${identifier_path}/${ZELKAT_VERSION}")
file(REMOVE_RECURSE "${CPACK_ZELKAT_WINGET_OUTPUT}")
file(GLOB templates "${CPACK_ZELKAT_WINGET_TEMPLATES}/*.yaml.in")
foreach(template ${templates})
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${template}" "${output}/${name}" @ONLY)
endforeach()
message(STATUS "winget manifest: ${output}")

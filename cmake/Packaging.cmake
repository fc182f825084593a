# How Zelkat is handed to users: a Debian package from the Linux build
# (cpack -G DEB) and a zip of the Windows build (cpack -G ZIP) with its
# winget manifest. Both hold what the install rules install, so a program
# added to them is packaged without a change here. scripts/package.sh makes
# both.

set(ZELKAT_PACKAGE_CONTACT "The Zelkat developers <packages@zelkat.example.org>" CACHE STRING
    "Maintainer of the packages: name and mail address")
set(ZELKAT_DOWNLOAD_URL "${ZELKAT_HOMEPAGE}download/" CACHE STRING
    "Web folder that the Windows zip is published in (for the winget manifest)")

set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
set(packaging_source ${PROJECT_SOURCE_DIR}/data/packaging)
string(REPLACE "/" "-" release_date_iso "${ZELKAT_RELEASE_DATE}")

# The terms of use, from the copyright notice: the source of the Debian
# copyright file and of the zip's licence text.
configure_file(${packaging_source}/licence.txt.in ${packaging_dir}/licence.txt @ONLY)
file(READ ${packaging_dir}/licence.txt licence_text)

set(CPACK_PACKAGE_NAME zelkat)
set(CPACK_PACKAGE_VERSION "${ZELKAT_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Zelkat developers")
set(CPACK_PACKAGE_CONTACT "${ZELKAT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZELKAT_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML contents page maker for folders")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging_source}/description.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Files in the packages carry the release date as their time, as Debian
# dates a build by its changelog, so the same source gives the same packages
# (unless SOURCE_DATE_EPOCH is set already).
find_program(DATE date REQUIRED)
execute_process(COMMAND ${DATE} -u -d "${release_date_iso} 00:00:00 UTC" +%s
                OUTPUT_VARIABLE CPACK_ZELKAT_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)

if(WIN32)
  # The zip: one folder with the programs, a readme in Japanese and the
  # licence, both as Notepad shows them (UTF-8 with a byte order mark, CR LF).
  string(ASCII 239 187 191 byte_order_mark)
  set(readme_template ${packaging_source}/windows/readme.txt.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_template})
  file(READ ${readme_template} readme_text)
  file(CONFIGURE OUTPUT ${packaging_dir}/readme.txt CONTENT "${byte_order_mark}${readme_text}"
       @ONLY NEWLINE_STYLE CRLF)
  file(CONFIGURE OUTPUT ${packaging_dir}/license.txt CONTENT "${byte_order_mark}${licence_text}"
       @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${packaging_dir}/readme.txt ${packaging_dir}/license.txt DESTINATION .)
  # PowerShell's completion of the command line (cmake/Completions.cmake).
  install(FILES ${ZELKAT_COMPLETIONS_DIR}/zelkat-completion.ps1 DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "zelkat-${ZELKAT_PACKAGE_VERSION}-windows-x64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The programs sit beside the readme, not in a bin folder of their own.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipLayout.cmake)
  # After the zip: the winget manifest, with the zip's address and checksum.
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/WingetManifest.cmake)
  set(CPACK_ZELKAT_VERSION "${ZELKAT_PACKAGE_VERSION}")
  set(CPACK_ZELKAT_RELEASE_DATE "${release_date_iso}")
  set(CPACK_ZELKAT_HOMEPAGE "${ZELKAT_HOMEPAGE}")
  set(CPACK_ZELKAT_COPYRIGHT "${ZELKAT_COPYRIGHT}")
  set(CPACK_ZELKAT_DOWNLOAD_URL "${ZELKAT_DOWNLOAD_URL}")
  set(CPACK_ZELKAT_WINGET_TEMPLATES "${packaging_source}/winget")
  set(CPACK_ZELKAT_WINGET_OUTPUT "${PROJECT_BINARY_DIR}/winget")
else()
  include(GNUInstallDirs)
  # Debian's copyright file (machine-readable format) and changelog, beside
  # any other install as well.
  string(REGEX REPLACE "\n+$" "" copyright_text "${licence_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" copyright_text "${copyright_text}")
  string(REGEX REPLACE "\n" "\n " ZELKAT_LICENCE_PARAGRAPH "${copyright_text}")
  string(REGEX REPLACE "^Copyright \\(C\\) " "" ZELKAT_COPYRIGHT_HOLDERS "${ZELKAT_COPYRIGHT}")
  configure_file(${packaging_source}/debian/copyright.in ${packaging_dir}/copyright @ONLY)
  execute_process(COMMAND ${DATE} -u -R -d "${release_date_iso} 00:00:00 UTC"
                  OUTPUT_VARIABLE ZELKAT_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${packaging_source}/debian/changelog.in ${packaging_dir}/changelog @ONLY)
  find_program(GZIP gzip REQUIRED)
  execute_process(COMMAND ${GZIP} -9n
                  INPUT_FILE ${packaging_dir}/changelog
                  OUTPUT_FILE ${packaging_dir}/changelog.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELKAT_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZELKAT_HOMEPAGE}")
  # The libraries the program links come from dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window's texts are Japanese: without a Japanese font they show as
  # boxes (see the README for the choice of this one).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

include(CPack)

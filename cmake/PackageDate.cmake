# CPack reads this before making each package: the files' time is the
# release date unless the caller chose one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZELKAT_RELEASE_EPOCH}")
endif()

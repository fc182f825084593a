# Installs the build in BUILD_DIR under PREFIX (emptied first) and fails
# unless the program, its menu entry, its software centre entry, its icons and
# its manual page are there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

string(REPLACE "," ";" sizes "${SIZES}")
set(expected
    bin/zelkat
    ${DATADIR}/applications/${APP_ID}.desktop
    ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${DATADIR}/icons/hicolor/scalable/apps/zelkat.svg
    ${MANDIR}/man1/zelkat.1.gz)
foreach(size ${sizes})
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/zelkat.png)
endforeach()

foreach(path ${expected})
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

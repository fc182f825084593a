# Installs the build in BUILD_DIR under PREFIX (emptied first) and fails
# unless the program, its window module, its menu entry, its software centre
# entry, its icons, its manual page and the shells' completions are there and
# the installed program writes pages.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

string(REPLACE "," ";" sizes "${SIZES}")
set(expected
    bin/zelkat
    ${WINDOW_MODULE}
    ${DATADIR}/applications/${APP_ID}.desktop
    ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${DATADIR}/icons/hicolor/scalable/apps/zelkat.svg
    ${MANDIR}/man1/zelkat.1.gz
    ${DATADIR}/bash-completion/completions/zelkat
    ${DATADIR}/zsh/vendor-completions/_zelkat
    ${DATADIR}/fish/vendor_completions.d/zelkat.fish)
foreach(size ${sizes})
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/zelkat.png)
endforeach()

foreach(path ${expected})
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed program at work: a batch run, and a window run (offscreen,
# the folder's opening logged instead of done), which loads the window
# module from its installed place.
foreach(mode batch window)
  set(folder "${PREFIX}/sample-${mode}")
  file(COPY "${SAMPLE}/" DESTINATION "${folder}")
  if(mode STREQUAL batch)
    set(command "${PREFIX}/bin/zelkat" --batch --quiet "${folder}")
  else()
    set(command "${PREFIX}/bin/zelkat" "${folder}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
                          "ZELKAT_DESKTOP_LOG=${PREFIX}/desktop.log" "ZELKAT_LOCK_DIR=${PREFIX}/locks"
                          ${command}
                  RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
  if(NOT result EQUAL 0 OR NOT EXISTS "${folder}/zel_index.html")
    message(FATAL_ERROR "the installed program's ${mode} run wrote no page (${result}): ${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

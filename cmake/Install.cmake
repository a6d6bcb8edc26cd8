# `cmake --install` lays out one self-contained program folder (binaries, img, mfx, saves) that runs
# from wherever it is copied, plus a desktop entry and icon so that desktops list the program.
include(GNUInstallDirs)
set(PLANWERK_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/planwerk" CACHE STRING "Program folder, relative to the prefix")

install(TARGETS planwerk-sim RUNTIME DESTINATION ${PLANWERK_INSTALL_DIR})
if(TARGET planwerk)
  install(TARGETS planwerk RUNTIME DESTINATION ${PLANWERK_INSTALL_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/img ${CMAKE_SOURCE_DIR}/assets/mfx ${CMAKE_SOURCE_DIR}/assets/saves
        DESTINATION ${PLANWERK_INSTALL_DIR}
        PATTERN "donate" EXCLUDE)

# The desktop entry names the installed binary, so it is written at install time, when the
# prefix (possibly given to `cmake --install --prefix`) is known.
install(CODE "
  set(PLANWERK_EXEC \"\${CMAKE_INSTALL_PREFIX}/${PLANWERK_INSTALL_DIR}/planwerk\")
  configure_file(\"${CMAKE_SOURCE_DIR}/cmake/planwerk.desktop.in\" \"${CMAKE_BINARY_DIR}/planwerk.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/planwerk.desktop\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES ${CMAKE_SOURCE_DIR}/assets/img/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME planwerk.png)

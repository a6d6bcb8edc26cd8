# `cmake --install` lays out the program folder (binaries, img, mfx, saves) under
# <prefix>/lib/planwerk, links both programs into <prefix>/bin, and adds the desktop entry, the
# icons, the AppStream data, the manual pages and the documentation files. `cpack -G DEB`
# packs the same files (cmake/Package.cmake).
include(GNUInstallDirs)
set(PLANWERK_INSTALL_DIR "lib/planwerk" CACHE STRING "Program folder, relative to the prefix")
set(PLANWERK_MAINTAINER "Das PlanWerk-Team <team@planwerk.invalid>" CACHE STRING "Maintainer named in the package")
set(PLANWERK_APP_ID "invalid.planwerk.PlanWerk")

install(TARGETS planwerk-sim RUNTIME DESTINATION ${PLANWERK_INSTALL_DIR})
if(TARGET planwerk)
  install(TARGETS planwerk RUNTIME DESTINATION ${PLANWERK_INSTALL_DIR})
  install(TARGETS planwerk-services LIBRARY DESTINATION ${PLANWERK_INSTALL_DIR}/modules)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/img ${CMAKE_SOURCE_DIR}/assets/mfx ${CMAKE_SOURCE_DIR}/assets/saves
        DESTINATION ${PLANWERK_INSTALL_DIR}
        PATTERN "donate" EXCLUDE)
# The starter plan as a read-only copy the program opens from its menu and never removes.
install(FILES ${CMAKE_SOURCE_DIR}/assets/saves/basic.pwf DESTINATION ${PLANWERK_INSTALL_DIR}/vorlagen
        PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
# An installed copy writes to the per-user folder, whoever runs it (app/ProgramFolder.h).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/installed DESTINATION ${PLANWERK_INSTALL_DIR})

# The programs on the PATH: relative links, so that the tree works under any prefix. The
# programs find their folder through /proc/self/exe, which names the link's target.
set(pw_pkg ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pw_pkg}/bin)
file(RELATIVE_PATH pw_to_program /${CMAKE_INSTALL_BINDIR} /${PLANWERK_INSTALL_DIR})
foreach(program planwerk planwerk-sim)
  if(TARGET ${program})
    file(CREATE_LINK ${pw_to_program}/${program} ${pw_pkg}/bin/${program} SYMBOLIC)
    install(FILES ${pw_pkg}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Texts that carry the build's settings, and the gzip-compressed manual pages and changelog.
set(PLANWERK_SCREENSHOT_URL "${PLANWERK_SERVER}/screenshot.png")
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PLANWERK_APP_ID}.metainfo.xml ${pw_pkg}/${PLANWERK_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${pw_pkg}/copyright @ONLY)
set(pw_gzipped)
foreach(text planwerk.1 planwerk-sim.1 changelog)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${text} ${pw_pkg}/${text} @ONLY)
  add_custom_command(OUTPUT ${pw_pkg}/${text}.gz
    COMMAND sh -c "gzip -9nc '${pw_pkg}/${text}' > '${pw_pkg}/${text}.gz'"
    DEPENDS ${pw_pkg}/${text} VERBATIM)
  list(APPEND pw_gzipped ${pw_pkg}/${text}.gz)
endforeach()
add_custom_target(pw_package_texts ALL DEPENDS ${pw_gzipped})

if(TARGET planwerk)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PLANWERK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${pw_pkg}/${PLANWERK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/planwerk.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${pw_pkg}/planwerk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${pw_pkg}/planwerk-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pw_pkg}/copyright ${pw_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/planwerk)

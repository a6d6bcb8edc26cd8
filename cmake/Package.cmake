# `cpack -G DEB` in a configured build folder: planwerk_<version>_amd64.deb with the files of
# cmake/Install.cmake under /usr. The dependencies are computed from the binaries; the X11
# platform plugin, which the Qt libraries only recommend, is named as well.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME planwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${PLANWERK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Aufbau-Simulator: plant die Bauliste eines Planeten sekundengenau")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "PlanWerk plant die Eröffnung eines Planeten im Browser-Weltraumspiel\n"
    "Sternreich: Gebäude, Forschungen, Schiffe und Verteidigung werden in eine\n"
    "Bauliste gezogen, PlanWerk spielt die Liste in simulierter Zeit durch und\n"
    "sagt sekundengenau, wann jeder Eintrag geklickt werden muss.\n"
    ".\n"
    "Das Paket enthält das Fensterprogramm planwerk und das\n"
    "Kommandozeilenprogramm planwerk-sim.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)

# `cmake --install` and `cpack -G DEB`: the game and its server in bin/, the assets in
# share/embervale/assets (the game looks for them there, relative to its own folder), the menu
# entry, the icons in every hicolor size and the AppStream metainfo where desktops find them.
include(GNUInstallDirs)

install(TARGETS embervale RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(TARGET embervale-server)
  install(TARGETS embervale-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
# The installed game finds them as <bin>/../share/embervale/assets.
install(DIRECTORY "${EMBERVALE_ASSET_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/embervale/assets")
install(FILES "${CMAKE_SOURCE_DIR}/desktop/packaging/embervale.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/desktop/packaging/net.kestrel.embervale.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${EMBERVALE_ICON_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

set(CPACK_PACKAGE_NAME "embervale")
set(CPACK_PACKAGE_VENDOR "Kestrel")
set(CPACK_PACKAGE_CONTACT "Embervale maintainers <maintainers@embervale.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-finger action game, with its API server")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The libraries' packages come from what the programs link (dpkg-shlibdeps), and from the
# libraries the game opens on first use (engine/base/LazyLibrary.h), which no link names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0, libcurl4")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A hero runs up a scrolling field, crashes into monsters while his weapon attacks by\nitself, and meets a boss at the end of each of 20 stages. Played with the mouse, the\nkeyboard or a gamepad. Includes embervale-server, the game's own API server.")
include(CPack)

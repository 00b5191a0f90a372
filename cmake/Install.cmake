# cmake --install: the programs in bin/, the content in share/vexmoor/assets
# (the programs find it from their own folder, so the prefix can move), the
# documents in share/doc/vexmoor, the desktop entry, icons and AppStream
# metainfo in their XDG places. CPack builds a .deb of the same tree.
include(GNUInstallDirs)

install(TARGETS vexmoor vexmoor-save vexmoor-stats-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vexmoor/assets)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexmoor)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexmoor)
install(FILES ${PROJECT_SOURCE_DIR}/tools/stats-service/README.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexmoor/stats-service)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.vexmoor.Vexmoor.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.vexmoor.Vexmoor.metainfo.xml
  ${PROJECT_BINARY_DIR}/packaging/org.vexmoor.Vexmoor.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/org.vexmoor.Vexmoor.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/vexmoor-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME org.vexmoor.Vexmoor.png)
endforeach()

# The Debian package: dpkg-shlibdeps works out the libraries' packages; the
# font and the OpenGL driver are read at run time, so they are named here.
set(CPACK_PACKAGE_NAME vexmoor)
set(CPACK_PACKAGE_VENDOR "Vexmoor")
set(CPACK_PACKAGE_CONTACT "Vexmoor developers <dev@vexmoor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "third-person stealth-action game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vexmoor, a third-person stealth-action game\n Steer Kirel Orvo and her cat through the Mercenaries challenge, the home and the school.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
include(CPack)

# What `cmake --install` puts on a Linux system, and the Debian package cpack makes of it: the
# programs, zumie-rank's man page, and for the window its desktop entry, icon and AppStream
# metainfo, all under the one application id ZUMIE_APP_ID.
include(GNUInstallDirs)

set(zumie_generated ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS zumie-rank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZUMIE_JA_MO} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES)

# The man page, compressed as Debian keeps them; -n leaves out the time, so builds are alike.
configure_file(${PROJECT_SOURCE_DIR}/data/man/zumie-rank.1.in ${zumie_generated}/zumie-rank.1
               @ONLY)
add_custom_command(OUTPUT ${zumie_generated}/zumie-rank.1.gz
  COMMAND gzip -9 -n -f -k ${zumie_generated}/zumie-rank.1
  DEPENDS ${zumie_generated}/zumie-rank.1
  COMMENT "Compressing zumie-rank's man page"
  VERBATIM)
add_custom_target(zumie_man_page ALL DEPENDS ${zumie_generated}/zumie-rank.1.gz)
install(FILES ${zumie_generated}/zumie-rank.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET zumie-comment)
  install(TARGETS zumie-comment RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  configure_file(${PROJECT_SOURCE_DIR}/data/linux/desktop-entry.desktop.in
                 ${zumie_generated}/${ZUMIE_APP_ID}.desktop @ONLY)
  install(FILES ${zumie_generated}/${ZUMIE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${PROJECT_SOURCE_DIR}/data/linux/metainfo.xml.in
                 ${zumie_generated}/${ZUMIE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${zumie_generated}/${ZUMIE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon theme's sizes, and the drawing itself for any other size.
  include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)
  set(zumie_icon_sizes 16 22 24 32 48 64 128 256)
  zumie_icon_pngs(zumie_icon_files ${zumie_icon_sizes})
  set(zumie_icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  foreach(size png IN ZIP_LISTS zumie_icon_sizes zumie_icon_files)
    install(FILES ${png} DESTINATION ${zumie_icon_theme}/${size}x${size}/apps
            RENAME ${ZUMIE_APP_ID}.png)
  endforeach()
  install(FILES ${ZUMIE_ICON_SVG} DESTINATION ${zumie_icon_theme}/scalable/apps
          RENAME ${ZUMIE_APP_ID}.svg)
endif()

set(CPACK_PACKAGE_NAME zumie-comment)
set(CPACK_PACKAGE_VENDOR "zumie comment ranking")
set(CPACK_PACKAGE_CONTACT "zumie comment ranking <zumie-comment@example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rank the commenters of a zumie diary")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "For the owner of a diary site run by the zumie diary CGI: downloads a month's archive page, "
  "counts that month's comments for each commenter and shows the ranking, in a window "
  "(zumie-comment) or on the command line (zumie-rank).")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.jp/zumie-comment/)
# The libraries come from dpkg-shlibdeps; the window's Japanese text needs a font it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET zumie-comment)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-japanese-gothic")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

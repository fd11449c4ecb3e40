# What `cmake --install` puts on a Linux system, and the Debian package cpack makes of it: the
# programs, zumie-rank's man page, and for the window its desktop entry, icon and AppStream
# metainfo, all under the one application id ZUMIE_APP_ID.
include(GNUInstallDirs)

set(zumie_generated ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS zumie-rank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZUMIE_JA_MO} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES)

# zumie_install_gzipped(FILE DESTINATION): installs FILE.gz, compressed as Debian keeps man pages
# and changelogs; -n leaves out the time, so builds are alike.
function(zumie_install_gzipped file destination)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -f -k ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "zumie_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()

# The man pages, with the version and release date filled in.
foreach(program zumie-rank zumie-comment)
  if(TARGET ${program})
    configure_file(${PROJECT_SOURCE_DIR}/data/man/${program}.1.in ${zumie_generated}/${program}.1
                   @ONLY)
    zumie_install_gzipped(${zumie_generated}/${program}.1 ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The licence in Debian's machine-readable form, and the changelog, where Debian's tools look.
set(zumie_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zumie-comment)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${zumie_doc_dir})
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${zumie_generated}/changelog COPYONLY)
zumie_install_gzipped(${zumie_generated}/changelog ${zumie_doc_dir})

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
  set(zumie_icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  if(ZUMIE_RSVG_CONVERT)
    set(zumie_icon_sizes 16 22 24 32 48 64 128 256)
    zumie_icon_pngs(zumie_icon_files ${zumie_icon_sizes})
    foreach(size png IN ZIP_LISTS zumie_icon_sizes zumie_icon_files)
      install(FILES ${png} DESTINATION ${zumie_icon_theme}/${size}x${size}/apps
              RENAME ${ZUMIE_APP_ID}.png)
    endforeach()
  endif()
  install(FILES ${ZUMIE_ICON_SVG} DESTINATION ${zumie_icon_theme}/scalable/apps
          RENAME ${ZUMIE_APP_ID}.svg)
endif()

set(CPACK_PACKAGE_NAME zumie-comment)
set(CPACK_PACKAGE_VENDOR "zumie comment ranking")
set(CPACK_PACKAGE_CONTACT "zumie comment ranking <zumie-comment@example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rank the commenters of a zumie diary")
# Lines of at most 80 characters, as Debian's description lines are read.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "For the owner of a diary site run by the zumie diary CGI: downloads a month's\n"
  "archive page, counts that month's comments for each commenter and shows the\n"
  "ranking, for one month or a range of months, in a window (zumie-comment) or on\n"
  "the command line (zumie-rank), which speaks Japanese under a Japanese locale.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.jp/zumie-comment/)
# The libraries come from dpkg-shlibdeps; the window's Japanese text needs a font it cannot see,
# and Qt's own dialogs speak Japanese with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET zumie-comment)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-japanese-gothic, qt6-translations-l10n")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

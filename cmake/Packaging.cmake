# The zip for Windows users: the programs, README.txt and LICENSE.txt at its top level, made by cpack (or the
# target package) as zumie-comment-<version>-win64.zip in the build folder.
install(TARGETS zumie-rank RUNTIME DESTINATION .)
if(TARGET zumie-comment)
  install(TARGETS zumie-comment RUNTIME DESTINATION .)
  set(zumie_readme_keep "{window}")
  set(zumie_readme_drop "{no-window}")
else()
  set(zumie_readme_keep "{no-window}")
  set(zumie_readme_drop "{window}")
endif()

# README.txt says only what the zip holds: the lines marked for the other case are left out.
# It is written in UTF-8 with a byte order mark and CR LF line ends, for Notepad.
set(zumie_readme_template ${PROJECT_SOURCE_DIR}/packaging/README.txt.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zumie_readme_template})
file(READ ${zumie_readme_template} zumie_readme)
string(REGEX REPLACE "\n${zumie_readme_drop}[^\n]*" "" zumie_readme "${zumie_readme}")
string(REPLACE "${zumie_readme_keep}" "" zumie_readme "${zumie_readme}")
string(ASCII 239 187 191 zumie_utf8_bom)
set(ZUMIE_README_TXT ${CMAKE_BINARY_DIR}/packaging/README.txt)
file(CONFIGURE OUTPUT ${ZUMIE_README_TXT} CONTENT "${zumie_utf8_bom}${zumie_readme}" @ONLY
     NEWLINE_STYLE CRLF)
install(FILES ${ZUMIE_README_TXT} DESTINATION .)
# The licence, as LICENSE.txt with CR LF line ends, for Notepad.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zumie_license)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt CONTENT "${zumie_license}"
     NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME zumie-comment)
set(CPACK_PACKAGE_VENDOR "zumie comment ranking")
# Kept in a name of its own: include(CPack) leaves CPACK_PACKAGE_FILE_NAME set to the source one's.
set(ZUMIE_PACKAGE_NAME zumie-comment-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${ZUMIE_PACKAGE_NAME})
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The programs go without their symbols, which only a debugger wants.
set(CPACK_STRIP_FILES ON)
include(CPack)

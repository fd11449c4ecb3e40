# The icon and the version resource of the Windows programs. The icon is drawn from
# data/icons/zumie-comment.svg at the sizes Windows asks for; the 256 px one is kept as PNG.
include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)
if(ZUMIE_RSVG_CONVERT)
  find_program(ZUMIE_ICOTOOL icotool)
  if(NOT ZUMIE_ICOTOOL)
    message(FATAL_ERROR "The Windows programs' icon needs icotool: install the Debian package "
                        "icoutils (scripts/bootstrap does)")
  endif()

  set(ZUMIE_ICON_FILE ${ZUMIE_ICON_DIR}/zumie-comment.ico)
  zumie_icon_pngs(zumie_icon_pngs 16 24 32 48 256)
  list(POP_BACK zumie_icon_pngs zumie_icon_png_256)
  add_custom_command(OUTPUT ${ZUMIE_ICON_FILE}
    COMMAND ${ZUMIE_ICOTOOL} -c -o ${ZUMIE_ICON_FILE} ${zumie_icon_pngs} -r ${zumie_icon_png_256}
    DEPENDS ${zumie_icon_pngs} ${zumie_icon_png_256}
    COMMENT "Making the Windows icon"
    VERBATIM)
  add_custom_target(zumie_icon DEPENDS ${ZUMIE_ICON_FILE})
  set(ZUMIE_RC_ICON "1 ICON \"${ZUMIE_ICON_FILE}\"")
endif()

# zumie_windows_resources(TARGET DESCRIPTION): gives TARGET the icon and a version resource that
# carries the project's version and DESCRIPTION as its file description.
function(zumie_windows_resources target description)
  set(ZUMIE_RC_TARGET ${target})
  set(ZUMIE_RC_FILE_NAME ${target}.exe)
  set(ZUMIE_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(TARGET zumie_icon)
    # windres reports no dependencies: the resource is compiled again when the icon changes.
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${ZUMIE_ICON_FILE})
    add_dependencies(${target} zumie_icon)
  endif()
endfunction()

zumie_windows_resources(zumie-rank "zumie comment ranking, command line")
if(TARGET zumie-comment)
  zumie_windows_resources(zumie-comment "zumie comment ranking")
endif()

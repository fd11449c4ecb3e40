# The icon and the version resource of the Windows programs. The icon is drawn from
# data/icons/zumie-comment.svg at the sizes Windows asks for; the 256 px one is kept as PNG.
find_program(ZUMIE_RSVG_CONVERT rsvg-convert)
find_program(ZUMIE_ICOTOOL icotool)
if(NOT ZUMIE_RSVG_CONVERT OR NOT ZUMIE_ICOTOOL)
  message(FATAL_ERROR "The Windows programs' icon needs rsvg-convert and icotool: install the "
                      "Debian packages librsvg2-bin and icoutils (scripts/bootstrap does)")
endif()

set(zumie_icon_svg ${PROJECT_SOURCE_DIR}/data/icons/zumie-comment.svg)
set(zumie_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(ZUMIE_ICON_FILE ${zumie_icon_dir}/zumie-comment.ico)
set(zumie_icon_commands)
set(zumie_icon_pngs)
foreach(size 16 24 32 48 256)
  set(png ${zumie_icon_dir}/zumie-comment-${size}.png)
  list(APPEND zumie_icon_commands
       COMMAND ${ZUMIE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${zumie_icon_svg})
  list(APPEND zumie_icon_pngs ${png})
endforeach()
list(POP_BACK zumie_icon_pngs zumie_icon_png_256)
add_custom_command(OUTPUT ${ZUMIE_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zumie_icon_dir}
  ${zumie_icon_commands}
  COMMAND ${ZUMIE_ICOTOOL} -c -o ${ZUMIE_ICON_FILE} ${zumie_icon_pngs} -r ${zumie_icon_png_256}
  DEPENDS ${zumie_icon_svg}
  COMMENT "Drawing the Windows icon from zumie-comment.svg"
  VERBATIM)
add_custom_target(zumie_icon DEPENDS ${ZUMIE_ICON_FILE})

# zumie_windows_resources(TARGET DESCRIPTION): gives TARGET the icon and a version resource that
# carries the project's version and DESCRIPTION as its file description.
function(zumie_windows_resources target description)
  set(ZUMIE_RC_TARGET ${target})
  set(ZUMIE_RC_FILE_NAME ${target}.exe)
  set(ZUMIE_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reports no dependencies: the resource is compiled again when the icon changes.
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS ${ZUMIE_ICON_FILE})
  add_dependencies(${target} zumie_icon)
endfunction()

zumie_windows_resources(zumie-rank "zumie comment ranking, command line")
if(TARGET zumie-comment)
  zumie_windows_resources(zumie-comment "zumie comment ranking")
endif()

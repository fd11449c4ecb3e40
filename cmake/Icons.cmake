# The program's icon as PNG files, drawn from data/icons/zumie-comment.svg by rsvg-convert at
# build time: the Windows icon and the Linux desktop's icon theme both start from them.
# Without rsvg-convert the programs are built without their icons; zumie_icon_pngs is then not to
# be called.
find_program(ZUMIE_RSVG_CONVERT rsvg-convert)
if(NOT ZUMIE_RSVG_CONVERT)
  message(STATUS "rsvg-convert not found: the programs are built without their icons (the Debian "
                 "package librsvg2-bin has it)")
endif()

set(ZUMIE_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/zumie-comment.svg)
set(ZUMIE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# zumie_icon_pngs(OUT_VAR SIZE...): sets OUT_VAR to the PNG files of the icon at those sizes in
# pixels, in the same order; the target zumie_icon_pngs draws them.
function(zumie_icon_pngs out_var)
  set(pngs)
  set(commands)
  foreach(size IN LISTS ARGN)
    set(png ${ZUMIE_ICON_DIR}/zumie-comment-${size}.png)
    list(APPEND pngs ${png})
    list(APPEND commands
         COMMAND ${ZUMIE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ZUMIE_ICON_SVG})
  endforeach()
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUMIE_ICON_DIR}
    ${commands}
    DEPENDS ${ZUMIE_ICON_SVG}
    COMMENT "Drawing the icon from zumie-comment.svg"
    VERBATIM)
  add_custom_target(zumie_icon_pngs ALL DEPENDS ${pngs})
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()

# The command line's message catalogues: po/LANGUAGE.po compiled by GNU gettext's msgfmt, which
# also checks that each translation keeps its message's %s places.
find_program(ZUMIE_MSGFMT msgfmt)
if(NOT ZUMIE_MSGFMT)
  message(FATAL_ERROR "The message catalogues are compiled by msgfmt: install the Debian package "
                      "gettext (scripts/bootstrap does)")
endif()
set(ZUMIE_PO_DIR ${PROJECT_SOURCE_DIR}/po)
# On Linux zumie-rank looks for its catalogues in share/locale beside its folder, as it finds them
# once installed (/usr/bin, /usr/share/locale); the build puts them beside app/cli.
set(ZUMIE_JA_MO ${CMAKE_BINARY_DIR}/app/share/locale/ja/LC_MESSAGES/zumie-rank.mo)

# zumie_compile_catalogue(LANGUAGE MO_FILE): a rule that compiles po/LANGUAGE.po into MO_FILE.
function(zumie_compile_catalogue language mo)
  get_filename_component(folder ${mo} DIRECTORY)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${ZUMIE_MSGFMT} --check --output-file=${mo} ${ZUMIE_PO_DIR}/${language}.po
    DEPENDS ${ZUMIE_PO_DIR}/${language}.po
    COMMENT "Compiling the message catalogue ${language}.po"
    VERBATIM)
endfunction()

# zumie_embed_catalogue(MO_FILE CPP_FILE HEADER FUNCTION): a rule that writes CPP_FILE, defining
# zumie::FUNCTION() of HEADER as the bytes of MO_FILE, for a program that carries its catalogue.
function(zumie_embed_catalogue mo cpp header function)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DMO=${mo} -DCPP=${cpp} -DHEADER=${header} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogue.cmake
    DEPENDS ${mo} ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogue.cmake
    COMMENT "Compiling the message catalogue into ${function}"
    VERBATIM)
endfunction()

# What `cmake --install` puts in place: the two programs in bin/, dsmplay's SDL audio module in
# lib/dsmplay/, and a man page for each program in share/man/man1/, made from its --help and
# --version by help2man at build time.
include(GNUInstallDirs)
find_program(HELP2MAN help2man)

# add_man_page(TARGET NAME "one-line description"): NAME.1 from the program's own help.
function(add_man_page target name description)
  if(NOT HELP2MAN)
    message(STATUS "help2man not found (apt-get install help2man): no man page for ${name}")
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name=${description} --output=${page}
            $<TARGET_FILE:${target}>
    DEPENDS ${target} VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

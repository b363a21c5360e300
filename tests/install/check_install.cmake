# Installs the build into PREFIX as the README says (stripped) and checks what is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected bin/intro bin/dsmplay share/doc/starfield-intro/README.md)
if(MAN_PAGES)
  list(APPEND expected share/man/man1/intro.1.gz share/man/man1/dsmplay.1.gz)
endif()
if(HAS_WINDOW)
  list(APPEND expected lib/dsmplay/dsmplay_sdl_audio.so)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

# Each man page has the sections of a standard page: its name line, a synopsis of its own
# usage lines, the options, the keys and the exit status each under their own heading.
if(MAN_PAGES)
  foreach(program intro dsmplay)
    execute_process(COMMAND ${GZIP} -dc ${PREFIX}/share/man/man1/${program}.1.gz
                    OUTPUT_VARIABLE page)
    foreach(section "NAME\n${program} \\\\- " "SYNOPSIS\n\\.B ${program}\n" "DESCRIPTION\n"
                    "OPTIONS\n" "KEYS\n" "\"EXIT STATUS\"\n\\.TP\n0\n" "EXAMPLES\n" "\"SEE ALSO\"\n")
      if(NOT page MATCHES "\n\\.SH ${section}")
        message(FATAL_ERROR "the man page of ${program} lacks '.SH ${section}':\n${page}")
      endif()
    endforeach()
    if(page MATCHES "\n\\.SS \"[^\"]*(keys|status)")
      message(FATAL_ERROR "the man page of ${program} keeps a section as a subsection")
    endif()
  endforeach()
  execute_process(COMMAND ${GZIP} -dc ${PREFIX}/share/man/man1/dsmplay.1.gz OUTPUT_VARIABLE page)
  string(REGEX MATCH "\\.SH SYNOPSIS\n.*\\.SH DESCRIPTION" synopsis "${page}")
  if(NOT page MATCHES "\\.SH NAME\ndsmplay [^\n]*DSM and MOD" OR synopsis MATCHES "FILE")
    message(FATAL_ERROR "dsmplay's man page: its name line or synopsis is wrong:\n${page}")
  endif()
endif()

# Stripped: no symbol table and no debugging information left in the programs.
find_program(READELF readelf)
if(READELF)
  foreach(program intro dsmplay)
    execute_process(COMMAND ${READELF} --section-headers ${PREFIX}/bin/${program}
                    OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.(symtab|debug_info)")
      message(FATAL_ERROR "bin/${program} is installed unstripped")
    endif()
  endforeach()
endif()

# The installed programs run, and dsmplay finds its sound module where it was installed.
foreach(program intro dsmplay)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version OUTPUT_VARIABLE version
                  RESULT_VARIABLE failed)
  if(failed OR NOT version MATCHES "^${program} [0-9]+\\.[0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "${program} --version says '${version}'")
  endif()
endforeach()
if(HAS_WINDOW)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                          ${PREFIX}/bin/intro --dump-module ${PREFIX}/song.dsm)
  # The song plays for minutes: two seconds are enough to open the sound.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                          ${PREFIX}/bin/dsmplay ${PREFIX}/song.dsm
                  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 2)
  if(errors MATCHES "no audio")
    message(FATAL_ERROR "the installed dsmplay plays without its module: ${errors}")
  endif()
endif()

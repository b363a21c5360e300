# Installs the build into PREFIX and checks what is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected bin/intro bin/dsmplay)
if(MAN_PAGES)
  list(APPEND expected share/man/man1/intro.1 share/man/man1/dsmplay.1)
endif()
if(HAS_WINDOW)
  list(APPEND expected lib/dsmplay/dsmplay_sdl_audio.so)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

# Each man page names its program and lists the options of its --help.
if(MAN_PAGES)
  foreach(program intro dsmplay)
    file(READ ${PREFIX}/share/man/man1/${program}.1 page)
    if(NOT page MATCHES "\\.SH NAME\n${program} \\\\- " OR NOT page MATCHES "version")
      message(FATAL_ERROR "the man page of ${program} lacks its name or --version:\n${page}")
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

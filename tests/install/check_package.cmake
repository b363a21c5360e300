# Makes the Debian package of the build with cpack, unpacks it into a scratch root with dpkg -x,
# and checks what it holds: both programs (stripped, and running from there), the sound module,
# the man pages, the README, the declared dependencies, and no error from lintian when it is
# installed. Skipped (exit status 77) where cpack or dpkg-deb is missing.
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS OR NOT EXISTS "${CPACK}")
  message("SKIPPED: the package test needs cpack, dpkg-deb and dpkg-shlibdeps"
          " (apt-get install dpkg-dev)")
  cmake_language(EXIT 77)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages ${WORK}/*.deb)
list(LENGTH packages count)
if(failed OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made ${count} packages:\n${output}")
endif()
set(root ${WORK}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${root} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg -x could not unpack ${packages}")
endif()

set(expected usr/bin/intro usr/bin/dsmplay usr/share/doc/starfield-intro/README.md
             usr/share/doc/starfield-intro/copyright usr/share/doc/starfield-intro/changelog.gz)
if(MAN_PAGES)
  list(APPEND expected usr/share/man/man1/intro.1.gz usr/share/man/man1/dsmplay.1.gz)
endif()
if(HAS_WINDOW)
  list(APPEND expected usr/lib/dsmplay/dsmplay_sdl_audio.so)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the package lacks /${file}")
  endif()
endforeach()

# The libraries the programs link are declared, found from the binaries themselves.
execute_process(COMMAND ${DPKG_DEB} --field ${packages} Depends OUTPUT_VARIABLE depends)
set(needed libc6 libstdc.. libpng libsndfile1)
if(HAS_WINDOW)
  list(APPEND needed libsdl2)
endif()
foreach(library IN LISTS needed)
  if(NOT depends MATCHES "(^|, )${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: Depends: ${depends}")
  endif()
endforeach()

# Stripped: no symbol table and no debugging information left in the programs.
find_program(READELF readelf)
if(READELF)
  foreach(program intro dsmplay)
    execute_process(COMMAND ${READELF} --section-headers ${root}/usr/bin/${program}
                    OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.(symtab|debug_info)")
      message(FATAL_ERROR "/usr/bin/${program} in the package is not stripped")
    endif()
  endforeach()
endif()

# The programs run from where the package put them.
execute_process(COMMAND ${root}/usr/bin/dsmplay --version OUTPUT_VARIABLE version
                RESULT_VARIABLE failed)
if(failed OR NOT version MATCHES "^dsmplay [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "the packaged dsmplay --version says '${version}'")
endif()
execute_process(COMMAND ${root}/usr/bin/intro --headless --seconds 1 --report -
                OUTPUT_VARIABLE report RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed OR NOT report MATCHES "\"virtual_seconds\": *1[.,}]")
  message(FATAL_ERROR "the packaged intro --headless --seconds 1 failed (${failed}):\n"
                      "${errors}${report}")
endif()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --no-tag-display-limit ${packages}
                  OUTPUT_VARIABLE findings ERROR_QUIET)
  if(findings MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian finds errors in the package:\n${findings}")
  endif()
  message("lintian:\n${findings}")
else()
  message("lintian is not installed: the package is not checked by it")
endif()

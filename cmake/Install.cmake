# What `cmake --install` puts in place: the two programs in bin/, dsmplay's SDL audio module in
# lib/dsmplay/, a man page for each program in share/man/man1/ (made from its --help at build
# time by help2man), and the README with the package's copyright and changelog in
# share/doc/starfield-intro/. `cpack -G DEB` in the build folder makes the same tree, stripped,
# into a Debian package for /usr.
include(GNUInstallDirs)
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)

set(PACKAGE_NAME starfield-intro)
set(PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PACKAGE_NAME})
set(PACKAGE_MAINTAINER "Starfield intro maintainers <maintainers@starfield-intro.example>"
    CACHE STRING "The Debian package's maintainer, NAME <ADDRESS>")

# add_man_page(TARGET NAME): NAME.1.gz from the program's --help and man/NAME.h2m.
function(add_man_page target name)
  if(NOT HELP2MAN)
    message(STATUS "help2man not found (apt-get install help2man): no man page for ${name}")
    return()
  endif()
  set(include ${CMAKE_SOURCE_DIR}/man/${name}.h2m)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DGZIP=${GZIP} -DPROGRAM=$<TARGET_FILE:${target}>
            -DINCLUDE=${include} -DINCLUDE_NAME=man/${name}.h2m -DPAGE=${page}
            -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${target} ${include} ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(FILES README.md cmake/package/copyright DESTINATION ${PACKAGE_DOC_DIR})
configure_file(cmake/package/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9n --force --keep ${CMAKE_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${PACKAGE_DOC_DIR})

# The Debian package. Its dependencies are those of the binaries, found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_CONTACT ${PACKAGE_MAINTAINER})
# The description's first line is the package's one-line summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "DOS release intro and its DSM and MOD module player
intro runs a DOS-era release intro (a starfield, a typewriter text and a
tracker song) on a small virtual PC with VGA and a Sound Blaster card, in a
window with sound or headless with screenshots, WAV and video capture.
.
dsmplay plays DSM and MOD tracker modules through the same player, live in
the terminal, renders them offline to WAV, converts MOD to DSM and shows
their contents.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

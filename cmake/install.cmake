# What ships beside the program, where `cmake --install` puts it, and the Debian
# package (scripts/package). Included from the top CMakeLists.txt once the game's
# target exists.

# The credits and the licence texts of what others made travel with the assets, so
# the game shows the credits wherever it runs (build tree, install, browser page).
set(TT_CREDIT_FILES
  ${CMAKE_SOURCE_DIR}/assets/credits.txt
  ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt
  ${CMAKE_SOURCE_DIR}/assets/licenses/Apache-2.0.txt
  ${CMAKE_SOURCE_DIR}/assets/licenses/OFL-NotoSansCJK.txt)
add_custom_target(tt_credit_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TT_ASSET_DIR}/fonts ${TT_ASSET_DIR}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/credits.txt ${TT_ASSET_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt ${TT_ASSET_DIR}/fonts/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/licenses/Apache-2.0.txt
          ${CMAKE_SOURCE_DIR}/assets/licenses/OFL-NotoSansCJK.txt ${TT_ASSET_DIR}/licenses/
  DEPENDS ${TT_CREDIT_FILES})
add_dependencies(tt_assets tt_credit_files)

if(TT_WEB)
  return()  # the page is served, not installed
endif()

include(GNUInstallDirs)
set(TT_PACKAGE_NAME tiletrio)
set(TT_INSTALL_ASSETS "${CMAKE_INSTALL_DATADIR}/${TT_PACKAGE_NAME}")
# The installed assets, as the program finds them from its own folder (a prefix moved
# whole still works) and, failing that, at the place fixed here.
set(TT_DATA_FOLDER "${CMAKE_INSTALL_FULL_DATADIR}/${TT_PACKAGE_NAME}"
    CACHE PATH "Folder an installed copy looks in for its assets when none is beside it")
file(RELATIVE_PATH TT_RELATIVE_DATA "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/${TT_PACKAGE_NAME}")
target_compile_definitions(tiletrio PRIVATE TT_RELATIVE_DATA_DIR="${TT_RELATIVE_DATA}"
                                            TT_FIXED_DATA_DIR="${TT_DATA_FOLDER}")

# The desktop's files: the entry and the metainfo carry the version and names from here.
set(TT_DIST ${CMAKE_SOURCE_DIR}/dist)
set(TT_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(${TT_DIST}/tiletrio.desktop.in ${TT_DIST_OUT}/${TT_APP_ID}.desktop @ONLY)
configure_file(${TT_DIST}/tiletrio.metainfo.xml.in ${TT_DIST_OUT}/${TT_APP_ID}.metainfo.xml @ONLY)
configure_file(${TT_DIST}/tiletrio.6.in ${TT_DIST_OUT}/tiletrio.6 @ONLY)
configure_file(${TT_DIST}/changelog.in ${TT_DIST_OUT}/changelog @ONLY)
# Manual pages and the changelog go compressed, as Debian wants them (and man reads them).
find_program(TT_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${TT_DIST_OUT}/tiletrio.6.gz
  COMMAND ${TT_GZIP} -9n -c ${TT_DIST_OUT}/tiletrio.6 > ${TT_DIST_OUT}/tiletrio.6.gz
  DEPENDS ${TT_DIST_OUT}/tiletrio.6 VERBATIM)
add_custom_command(OUTPUT ${TT_DIST_OUT}/changelog.gz
  COMMAND ${TT_GZIP} -9n -c ${TT_DIST_OUT}/changelog > ${TT_DIST_OUT}/changelog.gz
  DEPENDS ${TT_DIST_OUT}/changelog VERBATIM)
add_custom_target(tt_dist_files ALL DEPENDS ${TT_DIST_OUT}/tiletrio.6.gz ${TT_DIST_OUT}/changelog.gz)

install(TARGETS tiletrio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TT_ASSET_DIR}/ DESTINATION ${TT_INSTALL_ASSETS})
install(FILES ${TT_DIST_OUT}/${TT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TT_DIST_OUT}/${TT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TT_DIST_OUT}/tiletrio.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(DEFINED TT_ICON_THEME_DIR)
  install(DIRECTORY ${TT_ICON_THEME_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
# Debian's copyright file holds the game's licence and names the others' (the credits).
set(TT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${TT_PACKAGE_NAME})
install(FILES ${TT_DIST}/copyright ${TT_DIST_OUT}/changelog.gz DESTINATION ${TT_DOC_DIR})

# scripts/package: a .deb whose dependencies come from the libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tile Trio developers")
set(CPACK_PACKAGE_CONTACT "Tile Trio developers <developers@tiletrio.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual collect-three-alike tile puzzle")
set(CPACK_PACKAGE_DESCRIPTION
    "Tap a tile on the board and it flies into a tray of seven slots; three\n\
equal icons in the tray vanish and earn a coin. A draining clock lights\n\
three stars: clear the board before it runs out, and never let the tray\n\
fill up with tiles that hold no triple. Undo, hint and shuffle boosters,\n\
a coin store, and hundreds of levels, played by mouse, touch or keyboard.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens libcurl on its first request and SDL_mixer with its audio device
# rather than linking them, so the library scan above does not see them (the curl
# options it sets need 7.85).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsdl2-mixer-2.0-0")
# The window opens a browser for links through xdg-open when there is one.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the game: the tests, benchmarks and tools install nothing.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# What `cmake --install` puts where, and the Debian package `cpack -G DEB` builds from it.
include(GNUInstallDirs)

foreach(program tarvexprint report-render tarvex-host tarvex-designer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The built-in templates and text tables are compiled into the program; these copies let the user
# start a template file of their own from a built-in one and read the dictionary.
file(GLOB TARVEX_BUILTIN_TEMPLATES ${PROJECT_SOURCE_DIR}/src/templates/*.fr3)
install(FILES ${TARVEX_BUILTIN_TEMPLATES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvexprint/templates)
install(FILES src/templates/translation-list.tsv src/templates/engine-strings-ru.txt src/templates/engine-strings-en.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvexprint/translations)
file(GLOB TARVEX_SAMPLE_JOBS ${PROJECT_SOURCE_DIR}/examples/*.json)
install(FILES ${TARVEX_SAMPLE_JOBS} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvexprint/examples)

install(FILES packaging/tarvexprint-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/tarvexprint.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/tarvexprint-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME tarvexprint.png)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvexprint)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvexprint RENAME copyright)

set(CPACK_PACKAGE_NAME tarvexprint)
set(CPACK_PACKAGE_VENDOR "TarvexPrint developers")
set(CPACK_PACKAGE_CONTACT "TarvexPrint developers <tarvexprint@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Report printing and template editor for the Tarvex chromatography data system")
# The long description, wrapped for `apt show`.
set(CPACK_PACKAGE_DESCRIPTION "tarvexprint prints, previews and exports the reports of the Tarvex
gas-chromatography data system from the job the host leaves in shared memory.
Started without an argument it is the template editor. The package also holds
report-render, which renders a template without the host, tarvex-designer, which
opens a template file in the designer, and tarvex-host, a stand-in for the host
that publishes a job described in JSON.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Shared libraries come from dpkg-shlibdeps; what the programs load at run time goes here: the
# fonts the templates name (Arial is met by Liberation Sans) and the one the windows fall back to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
include(CPack)

# What the Debian package adds to the install (software-centre data, manual pages,
# copyright, changelog and the user's guide), and the package itself, made by CPack's DEB generator:
#   cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-package && (cd build-package && cpack -G DEB)
# which scripts/package.sh does, lintian included. Included from CMakeLists.txt after
# the other install rules.

# One version everywhere: the package's is the one `corvelin --version` prints.
set(corvelin_version_source ${PROJECT_SOURCE_DIR}/app/VersionRecord.h)
file(STRINGS ${corvelin_version_source} corvelin_version_line
     REGEX "version = QStringLiteral\\(\"[^\"]+\"\\)")
if(NOT corvelin_version_line MATCHES "\"([0-9][0-9.]*)\"")
    message(FATAL_ERROR "No version found in ${corvelin_version_source}")
endif()
set(CORVELIN_PACKAGE_VERSION ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvelin_version_source})

# Software centres (AppStream): the application, its summary, licence and release.
install(FILES packaging/org.corvelin.Corvelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go compressed, as Debian wants them: gzip -9n, with no
# name nor time stamp inside, so the same text makes the same bytes.
set(corvelin_compressed)
function(corvelin_compress source output)
    add_custom_command(OUTPUT ${output}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
        COMMAND gzip -9nf ${output}
        DEPENDS ${source}
        VERBATIM)
    set(corvelin_compressed ${corvelin_compressed} ${output}.gz PARENT_SCOPE)
endfunction()

# `man corvelin`, in English and in French.
set(corvelin_man ${PROJECT_BINARY_DIR}/man)
corvelin_compress(${PROJECT_SOURCE_DIR}/packaging/man/corvelin.1 ${corvelin_man}/corvelin.1)
corvelin_compress(${PROJECT_SOURCE_DIR}/packaging/man/fr/corvelin.1 ${corvelin_man}/fr/corvelin.1)
install(FILES ${corvelin_man}/corvelin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${corvelin_man}/fr/corvelin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)

# Debian's documentation folder is named after the package (not the project's "Corvelin"
# of CMAKE_INSTALL_DOCDIR): the machine-readable copyright, and the changelog that a
# package whose version has no Debian revision carries as changelog.gz.
corvelin_compress(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvelin)
add_custom_target(corvelin_compressed ALL DEPENDS ${corvelin_compressed})
# The user's guide, as F1 shows it, with its pictures beside it, to read outside the
# program too. Left uncompressed: its pictures are named from it, and Markdown reads
# as it is.
install(FILES ${CORVELIN_GUIDE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvelin)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvelin)
set(CPACK_PACKAGE_VERSION ${CORVELIN_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Équipe Corvelin")
set(CPACK_PACKAGE_CONTACT "Équipe Corvelin <corvelin@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Équipe Corvelin <corvelin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "route drawing on a map for video editing")
set(CPACK_PACKAGE_DESCRIPTION "\
Corvelin draws a journey on a map, point by point, and turns the gradual
drawing of that route into frames or a video that a video editor imports as
an animation. It is made for people who edit videos. Its interface is in
French.

Load a map (BMP or JPEG), click the points of the route, choose how the line
grows, and write numbered BMP or PNG frames, transparent PNG frames of the
route alone, an H.264 video (MP4) or a transparent ProRes 4444 video (MOV).
Routes are saved in files that open again in the window, or that
corvelin --render turns into frames from a script, without a display.")
# (No double quote in it: CPack writes it into its configuration unescaped.)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# corvelin_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the binaries (dpkg-shlibdeps): the program's Qt libraries, and,
# through the video module, FFmpeg's. By hand only what no binary shows: Qt's own
# French (the program loads qtbase_fr for its dialogs' buttons).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# Staged under DESTDIR with the real prefix (the DEB generator's way; said here because
# the install's step that updates the desktop's caches depends on it): that step then
# leaves them to the triggers of the user's machine, and the package holds no cache.
set(CPACK_SET_DESTDIR ON)
# A package only for /usr: the module's folder, relative to the program, is fixed at
# build time from the prefix (lib/<multiarch> comes from /usr). Checked when cpack runs.
set(CORVELIN_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackageCheck.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)

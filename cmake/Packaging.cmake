# The Debian package of the window and the lister: `cpack -G DEB` in a build folder
# (scripts/package builds one from a Release build).

set(CPACK_PACKAGE_NAME tresvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lindenfold")
set(CPACK_PACKAGE_CONTACT "Tresvane developers <tresvane@lindenfold.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "turns a directory tree into a text listing drawn with line marks")
# Lines well within 80 columns: the package's description is shown indented by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Tresvane lists a directory tree as text: the first line is the chosen
directory, every further line an entry's name under marks that stand
below the separators of its path, so that the listing reads as a tree.
The window (Chinese interface) shows the listing in an editable view and
saves it as a GBK text file with CR LF line ends; tresvane-list writes
the same listing from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's own revision of the upstream version: the package is not a native one, so its
# changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${TRESVANE_MAKER_HOST}/")
# The libraries the programs link come from dpkg-shlibdeps; what they load at run time is named
# here: the platform plugins that show a window, and the view's fixed-pitch Chinese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei")
# Qt's own dialogs and menus in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The documentation Debian asks of every package: the copyright and licence in machine-readable
# form, and the package's changelog.
set(tresvane_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(packaging/copyright.in copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${tresvane_doc_dir})
configure_file(packaging/changelog.Debian.in changelog.Debian @ONLY)
tresvane_install_gzipped(${PROJECT_BINARY_DIR}/changelog.Debian ${tresvane_doc_dir}
    changelog.Debian.gz)

# Where lintian's view does not apply to a package made outside Debian.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${CPACK_PACKAGE_NAME})

include(CPack)

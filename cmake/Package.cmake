# The Debian package: `cpack -G DEB` in the build folder. The libraries the
# executables link are found by dpkg-shlibdeps; what the program loads or
# calls at run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvion)
set(CPACK_PACKAGE_VENDOR "The Tarvion developers")
set(CPACK_PACKAGE_CONTACT "The Tarvion developers <tarvion@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tarvion keeps a list of EU standard transfers and the data of the paying company, "
       "checks every transfer against the rules of the German foreign-payment procedure, and "
       "writes the transfers that pass into a DTAZV file or a SEPA credit transfer file "
       "(ISO 20022 XML).")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system's platform plugin and the fonts the certificate and the
# reports are laid out in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# Qt's German texts, the desktop's programs for files and the manual, ODBC
# sources.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, libqt6sql6-odbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsqliteodbc")
include(CPack)

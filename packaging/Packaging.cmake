# The Debian package: `cpack -G DEB` in the build directory (or `cmake --build <build> --target package`).
# Its Depends come from the shared libraries the executable links (dpkg-shlibdeps). Debian ships Qt's X11
# platform plugin, which Qt loads at run time and no linker records, in libqt6gui6, which they already name;
# the test of the package checks that it stays so.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME magicnumber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "birth-date numerology, with a Russian interface")
# One line of the package's description each; Debian's tools want them within 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Pick the day, the month and the year of your birth in three drop-down lists"
    "and press the button: a second window shows your magic number, the repeated"
    "digit sum of the date (1 to 9), with its interpretation."
    ""
    "The interface is in Russian and works with the keyboard alone. The program"
    "reads and writes no files, keeps no settings and uses no network.")
set(CPACK_PACKAGE_CONTACT "Magic Number maintainers <maintainers@users.noreply.c-seed-eaf56a7a.example>"
    CACHE STRING "The Debian package's Maintainer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: Debian keeps that section for programs installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tahoma, the stand-in for Comic Sans MS, and Qt's Wayland platform: the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-comic-neue, qt6-wayland")

include(CPack)

# `make deb` (cpack in build/) packs the install of cmake/install.cmake, under /usr, into
# build/quillmarsh_VERSION_ARCH.deb. cmake/deb-files.cmake adds what Debian asks of every package,
# the dependencies from dpkg-shlibdeps among them (see there).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmarsh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmarsh developers <developers@quillmarsh.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hunt game on the 33-point cross: fox and geese, and Asalto")
# Lines of the long description as they go into the control file (at most 80 columns).
set(CPACK_PACKAGE_DESCRIPTION "\
Quillmarsh plays the old hunt game on the 33-point cross: one fox against a
flock of geese, in two variants, Summer Meadow and Winter Field, and Asalto,
in which two officers hold a nine-point fortress against twenty soldiers.

Either side may be played by a person or by the computer at one of four
levels, and two computers can play each other. A tutorial of eighteen short
lessons, a how-to-play page and saved games with an autosave come with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# The component install writes install_manifest_Unspecified.txt, which deb-files.cmake removes,
# so the manifest of a developer's own `make install` (what `make uninstall` reads) stays.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# SDL3 opens its window and sound libraries only when it starts, so dpkg-shlibdeps never sees
# them. Its X11 driver needs the X11 ones (3.2.10 crashes without libXi), and Wayland sessions run
# X11 programs too; the Wayland driver, GL and sound are welcome but not needed.
set(CPACK_QM_WINDOW_DEPENDS
  "libx11-6, libxext6, libxcursor1, libxfixes3, libxi6, libxrandr2, libxss1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxkbcommon0, libwayland-client0, libwayland-cursor0, \
libwayland-egl1, libdecor-0-0, libegl1, libgl1, libasound2, libpulse0")

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-files.cmake)
set(CPACK_QM_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QM_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_QM_STRIP ${CMAKE_STRIP})
include(CPack)

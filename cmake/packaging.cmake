# The Debian package and a .tar.gz of the same tree, made by the build from the install rules
# (cmake/install.cmake): the tree installed under build/packages/stage/usr (stripped, as Debian
# ships programs), then packed by CPack from that folder as it stands:
#   build/packages/ruv_VERSION_ARCH.deb     the tree under /usr
#   build/packages/ruv-VERSION-ARCH.tar.gz  the tree under ruv-VERSION-ARCH/ (bin, lib, share)
# Depends comes from the libraries the programs link (dpkg-shlibdeps); what check --dos and the
# runners use is recommended (QEMU, mtools, dosfstools) or suggested (DOSBox).
# The package's version and maintainer are those of its changelog's latest entry, which must be
# the project's version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_lines)
list(GET changelog_lines 0 changelog_entry)
if(NOT changelog_entry MATCHES "^ruv \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its latest entry is not of version ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS changelog_lines)
    if(line MATCHES "^ -- (.+>)  ")
        set(PACKAGE_MAINTAINER ${CMAKE_MATCH_1})
        break()
    endif()
endforeach()
find_program(CPACK_PROGRAM cpack HINTS ${CMAKE_COMMAND}/.. REQUIRED)
find_program(DPKG_PROGRAM dpkg REQUIRED)
execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture OUTPUT_VARIABLE PACKAGE_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/packages)
set(PACKAGE_STAGE ${PACKAGE_DIR}/stage)
set(PACKAGE_DEB ${PACKAGE_DIR}/ruv_${PROJECT_VERSION}_${PACKAGE_ARCH}.deb)
set(PACKAGE_TGZ_NAME ruv-${PROJECT_VERSION}-${PACKAGE_ARCH})
set(PACKAGE_TGZ ${PACKAGE_DIR}/${PACKAGE_TGZ_NAME}.tar.gz)

# One CPack configuration for each package: the same settings, the staged tree from /usr for the
# .deb, from the prefix itself for the .tar.gz.
set(cpack_settings "set(CPACK_PACKAGE_NAME ruv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quarvellinstrand)
set(CPACK_PACKAGE_DIRECTORY ${PACKAGE_DIR}/cpack)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"distributor's tools for the Ruv hard-disk driver's DOS installer\")
set(CPACK_PACKAGE_DESCRIPTION \"The installation floppy of the Quarvellinstrand Ruv hard-disk driver holds a
real-mode DOS program, INSTALL.COM, with the drivers, their companion programs
and a logo. These tools let the distributor who ships the floppy make and
check it:
 - ruvdist: the logo bitmap from a PNG, the check of a distribution on a model
   of a DOS PC for every DOS version (and on MS-DOS 4.00 and FreeDOS with
   --dos), and the floppy image;
 - install-sim: one installation previewed on the model;
 - dos-run and dosbox-run: a DOS program run from the floppy on a real DOS
   kernel under QEMU, or under DOSBox.
The sample distribution and its floppy come along. The DOS kernels' boot
floppies are not part of the package.\")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PACKAGE_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"${PACKAGE_MAINTAINER}\")
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS \"qemu-system-x86, mtools, dosfstools\")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
")
file(WRITE ${PACKAGE_DIR}/deb.cmake "${cpack_settings}set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_FILE_NAME ruv_${PROJECT_VERSION}_${PACKAGE_ARCH})
set(CPACK_INSTALLED_DIRECTORIES \"${PACKAGE_STAGE};.\")
")
file(WRITE ${PACKAGE_DIR}/tgz.cmake "${cpack_settings}set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_TGZ_NAME})
set(CPACK_INSTALLED_DIRECTORIES \"${PACKAGE_STAGE}/usr;.\")
")

add_custom_command(OUTPUT ${PACKAGE_DEB} ${PACKAGE_TGZ}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_STAGE} ${PACKAGE_DIR}/cpack
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${PACKAGE_STAGE}/usr --strip
    COMMAND ${CPACK_PROGRAM} --config ${PACKAGE_DIR}/deb.cmake
    COMMAND ${CPACK_PROGRAM} --config ${PACKAGE_DIR}/tgz.cmake
    COMMAND ${CMAKE_COMMAND} -E rename ${PACKAGE_DIR}/cpack/ruv_${PROJECT_VERSION}_${PACKAGE_ARCH}.deb
            ${PACKAGE_DEB}
    COMMAND ${CMAKE_COMMAND} -E rename ${PACKAGE_DIR}/cpack/${PACKAGE_TGZ_NAME}.tar.gz ${PACKAGE_TGZ}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}/cpack
    DEPENDS ${INSTALLED_TARGETS} ${INSTALLED_FILES} ${PACKAGE_DIR}/deb.cmake ${PACKAGE_DIR}/tgz.cmake
    VERBATIM)
add_custom_target(packages ALL DEPENDS ${PACKAGE_DEB} ${PACKAGE_TGZ})

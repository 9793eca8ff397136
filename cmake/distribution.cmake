# The sample distribution as a folder, build/dist, and as the floppy image build/ruvdisk.img.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DIST_SOURCES
    ${CMAKE_BINARY_DIR}/QZ5M120A.SYS
    ${CMAKE_BINARY_DIR}/QZ6D120A.SYS
    ${CMAKE_BINARY_DIR}/QZ2O120A.SYS
    ${CMAKE_SOURCE_DIR}/dist/ruvlogo.bmp
    ${CMAKE_BINARY_DIR}/RUVIN120.COM
    ${CMAKE_BINARY_DIR}/INSTALL.COM)
set(DIST_STAMP ${CMAKE_BINARY_DIR}/dist.stamp)
add_custom_command(OUTPUT ${DIST_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${DIST_SOURCES} ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E rename ${DIST_DIR}/ruvlogo.bmp ${DIST_DIR}/RUVLOGO.BMP
    COMMAND ${CMAKE_COMMAND} -E touch ${DIST_STAMP}
    DEPENDS ${DIST_SOURCES} install_com ruvin120_com qz5m120a_sys qz6d120a_sys qz2o120a_sys
    VERBATIM)
# The floppy: ruvdist checks the folder, writes the image and lists it (into ruvdisk.txt).
set(FLOPPY_IMAGE ${CMAKE_BINARY_DIR}/ruvdisk.img)
add_custom_command(OUTPUT ${FLOPPY_IMAGE}
    COMMAND sh -c "\"$1\" floppy \"$2\" \"$3\" > \"$4\"" ruvdist $<TARGET_FILE:ruvdist>
            ${DIST_DIR} ${FLOPPY_IMAGE} ${CMAKE_BINARY_DIR}/ruvdisk.txt
    BYPRODUCTS ${CMAKE_BINARY_DIR}/ruvdisk.txt
    DEPENDS ${DIST_STAMP} ruvdist
    VERBATIM)
add_custom_target(distribution ALL DEPENDS ${DIST_STAMP} ${FLOPPY_IMAGE})

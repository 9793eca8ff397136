# What `cmake --install BUILD --prefix P` (and the packages, cmake/packaging.cmake) put under P:
#   P/bin                 ruvdist, install-sim, dos-run, dosbox-run
#   P/lib/ruv             the runners' shell parts, their DOS programs, fat-image and
#                         output-file, which the runners find beside runner.sh
#                         (tools/dos/runner.sh)
#   P/share/ruv/sample    the sample distribution (dist/) and its floppy (ruvdisk.img)
#   P/share/ruv/kernels   where the DOS kernels' boot floppies go (they are never shipped)
#   P/share/man/man1      the manual pages
#   P/share/doc/ruv       the README, the copyright file and the changelog
# Nothing installed names the build or the source tree: each tool finds its parts from where it
# stands. INSTALLED_TARGETS and INSTALLED_FILES are what the packages are made from.
set(INSTALLED_TARGETS ruvdist install-sim fat-image output-file man_pages distribution
    ${DOS_RUN_PROGRAMS})

# The changelog, compressed as Debian's are.
set(CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${CHANGELOG_GZ}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" changelog ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${CHANGELOG_GZ}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CHANGELOG_GZ})

install(TARGETS ruvdist install-sim RUNTIME DESTINATION bin)
install(PROGRAMS tools/dos-run tools/dosbox-run DESTINATION bin)

install(FILES ${RUNNER_PARTS} DESTINATION lib/ruv)
install(TARGETS fat-image output-file RUNTIME DESTINATION lib/ruv)
# The DOS programs that dos-run puts on its boot floppy.
set(dos_run_files "")
foreach(program IN LISTS DOS_RUN_PROGRAMS)
    get_target_property(file ${program} RUV_OUTPUT)
    list(APPEND dos_run_files ${file})
endforeach()
install(FILES ${dos_run_files} DESTINATION lib/ruv)

install(DIRECTORY ${DIST_DIR}/ DESTINATION share/ruv/sample/dist)
install(FILES ${FLOPPY_IMAGE} DESTINATION share/ruv/sample)
install(FILES packaging/kernels-README DESTINATION share/ruv/kernels RENAME README)

install(FILES ${MAN_PAGES} DESTINATION share/man/man1)

install(FILES README.md packaging/copyright ${CHANGELOG_GZ} DESTINATION share/doc/ruv)

set(INSTALLED_FILES ${CMAKE_SOURCE_DIR}/tools/dos-run ${CMAKE_SOURCE_DIR}/tools/dosbox-run
    ${RUNNER_PARTS} ${dos_run_files} ${DIST_STAMP} ${FLOPPY_IMAGE} ${MAN_PAGES} ${CHANGELOG_GZ}
    ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
    ${CMAKE_SOURCE_DIR}/packaging/kernels-README)

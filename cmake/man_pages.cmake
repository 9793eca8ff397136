# The manual pages of the installed tools, made from their own --help texts by help2man
# (cmake/man_page.cmake) whenever a tool changes: build/man/NAME.1.gz.
find_program(HELP2MAN help2man REQUIRED)
set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${MAN_DIR})
set(MAN_TOOLS ruvdist install-sim dos-run dosbox-run)
set(MAN_PAGES "")

# man_page(NAME PROGRAM SUMMARY DEPENDS... [COMMANDS...]): NAME.1.gz from PROGRAM's --help (and
# each COMMAND's), the NAME line's text SUMMARY.
function(man_page name program summary)
    cmake_parse_arguments(PARSE_ARGV 3 PAGE "" "" "DEPENDS;COMMANDS")
    set(see_also ${MAN_TOOLS})
    list(REMOVE_ITEM see_also ${name})
    set(page ${MAN_DIR}/${name}.1.gz)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=${program} -DNAME=${name}
                "-DSUMMARY=${summary}" -DVERSION=${PROJECT_VERSION} "-DCOMMANDS=${PAGE_COMMANDS}"
                "-DSEE_ALSO=${see_also}" -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
        DEPENDS ${PAGE_DEPENDS} ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
        VERBATIM)
    set(MAN_PAGES ${MAN_PAGES} ${page} PARENT_SCOPE)
endfunction()

man_page(ruvdist $<TARGET_FILE:ruvdist>
    "the distributor's tool of the Ruv driver installation: logo, check, floppy image"
    DEPENDS ruvdist COMMANDS logo check floppy)
man_page(install-sim $<TARGET_FILE:install-sim>
    "the Ruv driver installation on a model of a DOS PC"
    DEPENDS install-sim)
man_page(dos-run ${CMAKE_SOURCE_DIR}/tools/dos-run
    "runs a DOS program on MS-DOS 4.00 or FreeDOS under QEMU and reports its exit status"
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/dos-run ${RUNNER_PARTS})
man_page(dosbox-run ${CMAKE_SOURCE_DIR}/tools/dosbox-run
    "runs a DOS program under DOSBox and reports its exit status"
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/dosbox-run ${RUNNER_PARTS})
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})

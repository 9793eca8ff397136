# cmake -DHELP2MAN=... -DPROGRAM=PATH -DNAME=NAME -DSUMMARY=TEXT -DVERSION=V
#       [-DCOMMANDS=a;b] [-DSEE_ALSO=name;name] -DOUTPUT=NAME.1.gz -P man_page.cmake
# Writes the manual page of a tool from its own --help (help2man), so that the two say the same;
# with COMMANDS, each command's --help (PROGRAM COMMAND --help) becomes a subsection of COMMANDS.
# The page is compressed as Debian ships manual pages (gzip -9n: no name or time inside).
set(work ${OUTPUT}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

# help2man runs the tool through a wrapper that gives the usage lines the form it reads as a
# synopsis (cmake/help_usage.pl); the rest of the text is the tool's own.
set(wrapper ${work}/bin/${NAME})
file(WRITE ${wrapper} "#!/bin/sh\n\"${PROGRAM}\" \"$@\" | perl \"${CMAKE_CURRENT_LIST_DIR}/help_usage.pl\" ${NAME}\n")
file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(help2man output)
    execute_process(
        COMMAND ${HELP2MAN} --no-info --no-discard-stderr "--name=${SUMMARY}"
                --version-string "${NAME} ${VERSION}" ${ARGN} --output ${output} ${wrapper}
        RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "help2man on ${PROGRAM} ${ARGN}: ${errors}")
    endif()
endfunction()

# The include file: the commands, each help text as help2man reads it, without its page's
# header (the lines before SYNOPSIS, or DESCRIPTION), its sections run together and its own
# headings a level down.
set(include "")
foreach(command IN LISTS COMMANDS)
    help2man(${work}/${command}.1 "--help-option=${command} --help")
    file(READ ${work}/${command}.1 text)
    string(FIND "${text}" "\n.SH SYNOPSIS\n" at)
    if(at EQUAL -1)
        string(FIND "${text}" "\n.SH DESCRIPTION\n" at)
    endif()
    if(at EQUAL -1)
        message(FATAL_ERROR "help2man on ${PROGRAM} ${command} --help gave no DESCRIPTION")
    endif()
    string(SUBSTRING "${text}" ${at} -1 body)
    string(REPLACE "\n.SH SYNOPSIS\n" "\n" body "${body}")
    string(REPLACE "\n.SH DESCRIPTION\n" "\n.PP\n" body "${body}")
    string(REGEX REPLACE "\n\\.SS \"([^\"\n]*)\"\n" "\n.PP\n.B \"\\1\"\n" body "${body}")
    string(APPEND include ".SS \"${NAME} ${command}\"${body}")
endforeach()
set(options "")
if(NOT include STREQUAL "")
    file(WRITE ${work}/include.h2m "[COMMANDS]\n${include}")
    list(APPEND options --include ${work}/include.h2m)
endif()
if(NOT SEE_ALSO STREQUAL "")
    list(TRANSFORM SEE_ALSO PREPEND ".BR ")
    list(TRANSFORM SEE_ALSO APPEND " (1)")
    list(JOIN SEE_ALSO ",\n" see_also)
    file(WRITE ${work}/see_also.h2m "[SEE ALSO]\n${see_also}\n")
    list(APPEND options --include ${work}/see_also.h2m)
endif()
help2man(${work}/${NAME}.1 ${options})
execute_process(COMMAND gzip -9n -c ${work}/${NAME}.1 OUTPUT_FILE ${OUTPUT}.new
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${NAME}.1 failed")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
file(REMOVE_RECURSE ${work})

# The DOS programs that install-sim and ruvdist know by their bytes (platform/sim/
# known_installers.h): INSTALL.COM, the installer they model, and the test builds, which are told
# apart from it by name when a distribution ships one of them.
set(KNOWN_INSTALLERS_CPP ${CMAKE_BINARY_DIR}/generated/known_installers_data.cpp)
set(known_items "")
set(known_files "")
set(known_targets "")
if(BUILD_DOS)
    set(known_items
        "INSTALL.COM|the installer|${CMAKE_BINARY_DIR}/INSTALL.COM"
        "INSTDUMP.COM|the test build INSTDUMP.COM, which leaves C:\\\\SCREEN.DMP on drive C|${CMAKE_BINARY_DIR}/INSTDUMP.COM"
        "INSTPIX.COM|the benchmark build INSTPIX.COM|${CMAKE_BINARY_DIR}/INSTPIX.COM")
    set(known_files ${CMAKE_BINARY_DIR}/INSTALL.COM ${CMAKE_BINARY_DIR}/INSTDUMP.COM
        ${CMAKE_BINARY_DIR}/INSTPIX.COM)
    set(known_targets install_com instdump_com instpix_com)
endif()
# The items go to the script as one argument, joined by "!".
string(REPLACE ";" "!" known_items "${known_items}")
add_custom_command(OUTPUT ${KNOWN_INSTALLERS_CPP}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${KNOWN_INSTALLERS_CPP} "-DITEMS=${known_items}"
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_installers.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/embed_installers.cmake ${known_files} ${known_targets}
    VERBATIM)
target_sources(pc_model PRIVATE platform/sim/known_installers.cpp ${KNOWN_INSTALLERS_CPP})

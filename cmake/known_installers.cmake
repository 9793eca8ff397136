# The DOS programs that install-sim and ruvdist know by their bytes (host/known_installers.h):
# those that add_dos_com was given KNOWN for, INSTALL.COM, the installer they model, first, then
# the test builds, which are told apart from it by name when a distribution ships one of them.
set(KNOWN_INSTALLERS_CPP ${CMAKE_BINARY_DIR}/generated/known_installers_data.cpp)
get_property(known_items GLOBAL PROPERTY RUV_KNOWN_PROGRAMS)
get_property(known_targets GLOBAL PROPERTY RUV_KNOWN_TARGETS)
set(known_files "")
foreach(item IN LISTS known_items)
    string(REPLACE "|" ";" fields "${item}")
    list(GET fields 2 path)
    list(APPEND known_files ${path})
endforeach()
# The items go to the script as one argument, joined by "!".
string(REPLACE ";" "!" known_items "${known_items}")
add_custom_command(OUTPUT ${KNOWN_INSTALLERS_CPP}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${KNOWN_INSTALLERS_CPP} "-DITEMS=${known_items}"
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_installers.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/embed_installers.cmake ${known_files} ${known_targets}
    VERBATIM)
add_library(known_installers STATIC host/known_installers.cpp ${KNOWN_INSTALLERS_CPP})
target_link_libraries(known_installers PUBLIC host_io)
# The tools' version, said by --version beside the INSTALL.COM they model.
target_compile_definitions(known_installers PRIVATE RUV_TOOLS_VERSION="${PROJECT_VERSION}")

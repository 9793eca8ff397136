# The toolchain of the DOS programs and of the floppy's boot code: real-mode images built with the
# host g++ (-m16) and GNU ld. Included whether or not the DOS programs are built (BUILD_DOS), since
# ruvdist's boot code needs no more than the assembler.
enable_language(ASM)

set(DOS_COMPILE_OPTIONS
    -m16 -march=i386 -O2 -mregparm=3 -ffreestanding -nostdlib -fno-pie -fno-asynchronous-unwind-tables
    -fno-stack-protector -fcf-protection=none -mpreferred-stack-boundary=2
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -Wall -Wextra -Werror)
set(DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/platform/dos/com.ld)

# add_dos_objects(NAME SOURCES ... [DEFINITIONS ...]): an object library of sources compiled for
# the DOS programs.
function(add_dos_objects NAME)
    cmake_parse_arguments(PARSE_ARGV 1 OBJ "" "" "SOURCES;DEFINITIONS")
    add_library(${NAME} OBJECT ${OBJ_SOURCES})
    target_compile_options(${NAME} PRIVATE ${DOS_COMPILE_OPTIONS})
    target_compile_definitions(${NAME} PRIVATE ${OBJ_DEFINITIONS})
    target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/dos)
endfunction()

# add_dos_com(NAME OUTPUT file SOURCES ... [DEFINITIONS ...] [OBJECTS library ...]
#             [KNOWN "what it is"]):
# ${CMAKE_BINARY_DIR}/file from the sources and the objects of add_dos_objects libraries; the
# startup (platform/dos/crt0.S) must be among them. KNOWN makes it one of the programs that
# install-sim and ruvdist know by their bytes (cmake/known_installers.cmake), in the order made.
function(add_dos_com NAME)
    cmake_parse_arguments(PARSE_ARGV 1 COM "" "OUTPUT;KNOWN" "SOURCES;DEFINITIONS;OBJECTS")
    add_dos_objects(${NAME}_objects SOURCES ${COM_SOURCES} DEFINITIONS ${COM_DEFINITIONS})
    set(objects $<TARGET_OBJECTS:${NAME}_objects>)
    foreach(library ${COM_OBJECTS})
        list(APPEND objects $<TARGET_OBJECTS:${library}>)
    endforeach()
    set(image ${CMAKE_BINARY_DIR}/${COM_OUTPUT})
    add_custom_command(OUTPUT ${image}
        COMMAND ld -m elf_i386 -T ${DOS_LINKER_SCRIPT} -o ${image} ${objects}
        DEPENDS ${NAME}_objects ${COM_OBJECTS} ${objects} ${DOS_LINKER_SCRIPT}
        COMMAND_EXPAND_LISTS VERBATIM)
    add_custom_target(${NAME} ALL DEPENDS ${image})
    set_target_properties(${NAME} PROPERTIES RUV_OUTPUT ${image})
    if(COM_KNOWN)
        set_property(GLOBAL APPEND PROPERTY RUV_KNOWN_PROGRAMS "${COM_OUTPUT}|${COM_KNOWN}|${image}")
        set_property(GLOBAL APPEND PROPERTY RUV_KNOWN_TARGETS ${NAME})
    endif()
endfunction()

# add_dos_binary(NAME OUTPUT file LINKER_SCRIPT script [LINK_OPTIONS ...] SOURCES ...):
# ${CMAKE_BINARY_DIR}/file, the flat bytes that the linker script lays out (its origin and
# checks), from the sources; LINK_OPTIONS go to ld (--defsym NAME=VALUE for the script).
function(add_dos_binary NAME)
    cmake_parse_arguments(PARSE_ARGV 1 BIN "" "OUTPUT;LINKER_SCRIPT" "SOURCES;LINK_OPTIONS")
    add_dos_objects(${NAME}_objects SOURCES ${BIN_SOURCES})
    set(image ${CMAKE_BINARY_DIR}/${BIN_OUTPUT})
    add_custom_command(OUTPUT ${image}
        COMMAND ld -m elf_i386 -T ${BIN_LINKER_SCRIPT} ${BIN_LINK_OPTIONS} -o ${image}
                $<TARGET_OBJECTS:${NAME}_objects>
        DEPENDS ${NAME}_objects $<TARGET_OBJECTS:${NAME}_objects> ${BIN_LINKER_SCRIPT}
        COMMAND_EXPAND_LISTS VERBATIM)
    add_custom_target(${NAME} ALL DEPENDS ${image})
endfunction()

# embed_bytes(FILE NAME OUT_CPP): a C++ source that holds FILE's bytes as NAME and NAME_size,
# remade when the file changes.
function(embed_bytes FILE NAME OUT_CPP)
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.cpp)
    add_custom_command(OUTPUT ${cpp}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${FILE} -DOUTPUT=${cpp} -DNAME=${NAME}
                -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
        DEPENDS ${FILE} ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake VERBATIM)
    set(${OUT_CPP} ${cpp} PARENT_SCOPE)
endfunction()

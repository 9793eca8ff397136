# install-sim: the installer on the model of a DOS PC (platform/sim).
find_package(PNG REQUIRED)

set(HOST_WARNINGS -Wall -Wextra)
if(SANITIZE)
    set(SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

set(PC_MODEL_SOURCES
    platform/sim/sim_machine.cpp
    platform/sim/sim_drive.cpp
    platform/sim/sim_find.cpp
    platform/sim/sim_vga.cpp
    platform/sim/sim_png.cpp
    platform/sim/fat_layout.cpp
    platform/sim/host_files.cpp
    platform/sim/sim_floppy.cpp)
add_library(pc_model STATIC ${PLATFORM_COMMON_SOURCES} ${PC_MODEL_SOURCES})
target_include_directories(pc_model PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/sim)
target_compile_options(pc_model PUBLIC ${HOST_WARNINGS} ${SANITIZER_FLAGS})
target_link_options(pc_model PUBLIC ${SANITIZER_FLAGS})
target_link_libraries(pc_model PUBLIC PNG::PNG)

add_library(installer_steps STATIC ${STEP_SOURCES})
target_link_libraries(installer_steps PUBLIC pc_model)

add_executable(install-sim platform/sim/sim_main.cpp)
target_link_libraries(install-sim PRIVATE installer_steps)
set_target_properties(install-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# vga-dump-png: the DOS test build's screen dump as a PNG.
add_subdirectory(tools/vga-dump-png)

# fat-image: tools/freedos-run's reading and cutting of its FAT hard-disk images.
add_subdirectory(tools/fat-image)

# ruvdist: the distributor's tool (the logo, the check of a distribution, the floppy image).
add_subdirectory(tools/ruvdist)

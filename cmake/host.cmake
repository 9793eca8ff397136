# install-sim: the installer on the model of a DOS PC (platform/sim), over the host tools'
# libraries (host/), which the model, ruvdist and fat-image share.
find_package(PNG REQUIRED)

set(HOST_WARNINGS -Wall -Wextra)
if(SANITIZE)
    set(SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

set(PC_MODEL_SOURCES
    platform/sim/sim_machine.cpp
    platform/sim/sim_drive.cpp
    platform/sim/sim_host_store.cpp
    platform/sim/sim_image_store.cpp
    platform/sim/sim_dos_buffers.cpp
    platform/sim/sim_find.cpp
    platform/sim/sim_vga.cpp
    platform/sim/sim_png.cpp
    platform/sim/sim_dist.cpp)

# The FAT module, the floppy reader and the careful reading of host files.
set(HOST_IO_SOURCES host/fat_layout.cpp host/host_files.cpp host/floppy_image.cpp host/cleanup.cpp host/run_capture.cpp
   
    host/printable.cpp host/write_log.cpp)
add_library(host_io STATIC ${HOST_IO_SOURCES})
target_include_directories(host_io PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(host_io PUBLIC ${HOST_WARNINGS} ${SANITIZER_FLAGS})
target_link_options(host_io PUBLIC ${SANITIZER_FLAGS})

add_library(pc_model STATIC ${PLATFORM_COMMON_SOURCES} ${PC_MODEL_SOURCES})
target_include_directories(pc_model PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/sim)
target_compile_options(pc_model PUBLIC ${HOST_WARNINGS} ${SANITIZER_FLAGS})
target_link_options(pc_model PUBLIC ${SANITIZER_FLAGS})
target_link_libraries(pc_model PUBLIC host_io PNG::PNG)

add_library(installer_steps STATIC ${STEP_SOURCES})
target_link_libraries(installer_steps PUBLIC pc_model)

add_executable(install-sim platform/sim/sim_main.cpp)
target_link_libraries(install-sim PRIVATE installer_steps known_installers)
set_target_properties(install-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# vga-dump-png: the DOS test build's screen dump as a PNG.
add_subdirectory(tools/vga-dump-png)

# fat-image: tools/dos-run's reading and cutting of its FAT hard-disk images.
add_subdirectory(tools/fat-image)
# output-file: the runners' outputs, written whole as the host tools write theirs.
add_subdirectory(tools/output-file)
# power-cut: the power-cut lane's rebuild of drive C after every prefix of a run's writes, and
# its judgement of each cut point.
add_subdirectory(tools/power-cut)

# ruvdist: the distributor's tool (the logo, the check of a distribution, the floppy image).
add_subdirectory(tools/ruvdist)

# bench-dir-order: the model's directory order and driver search over 65,519 entries, timed.
add_executable(bench-dir-order bench/dir_order_bench.cpp)
target_link_libraries(bench-dir-order PRIVATE installer_steps)
set_target_properties(bench-dir-order PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# floppy-wait: the disk requests of an installation on a real kernel (dos-run --record-int13)
# replayed on a model of a period PC's drives (tools/bench-floppy runs it).
add_library(drive_model STATIC bench/drive_model.cpp bench/int13_log.cpp)
target_include_directories(drive_model PUBLIC ${CMAKE_SOURCE_DIR}/bench)
target_compile_options(drive_model PRIVATE ${HOST_WARNINGS})
add_executable(floppy-wait bench/floppy_wait.cpp)
target_link_libraries(floppy-wait PRIVATE drive_model host_io)
set_target_properties(floppy-wait PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The logo benchmarks (tools/bench-logo runs them under DOSBox):
#   BENCH.COM     the logo step, the per-pixel step it replaced and the floor, timed with the PIT;
#   INSTTIME.COM  times a whole program run through DOS exec (INSTALL.COM, INSTPIX.COM);
#   INSTPIX.COM   the installer with the per-pixel logo step, for the same timing.
set(BENCH_CLOCK_SOURCES bench/pit_clock.cpp bench/bench_report.cpp)
# The per-pixel step is logo/show_logo.cpp and logo/rle4_pixels.cpp themselves, compiled once
# more: their show_logo named show_logo_per_pixel (and the RLE4 decoder's two renamed alike), their row
# operation put_row_per_pixel, which the link takes from bench/per_pixel_row.cpp in place of the
# graphics kernel's put_row.
add_dos_objects(per_pixel_logo SOURCES logo/show_logo.cpp logo/rle4_pixels.cpp
    DEFINITIONS show_logo=show_logo_per_pixel draw_rle4_pixels=draw_rle4_pixels_per_pixel
                start_rle4_pixels=start_rle4_pixels_per_pixel put_row=put_row_per_pixel)
add_dos_com(bench_com OUTPUT BENCH.COM
    SOURCES bench/logo_bench.cpp bench/per_pixel_row.cpp ${BENCH_CLOCK_SOURCES}
            logo/show_logo.cpp logo/rle4_pixels.cpp logo/attr_palette.cpp installer/run_state.cpp
            ${PLATFORM_COMMON_SOURCES} ${DOS_BACKEND_SOURCES}
    OBJECTS per_pixel_logo)
add_dos_com(insttime_com OUTPUT INSTTIME.COM
    SOURCES bench/install_timer.cpp ${BENCH_CLOCK_SOURCES} platform/dos/crt0.S
            platform/dos/dos_result.cpp platform/dos/dos_files.cpp platform/dos/dos_exec.cpp
            platform/dos/ports.cpp)
set(per_pixel_install_sources ${STEP_SOURCES})
list(REMOVE_ITEM per_pixel_install_sources logo/show_logo.cpp logo/rle4_pixels.cpp)
add_dos_com(instpix_com OUTPUT INSTPIX.COM KNOWN "the benchmark build INSTPIX.COM"
    SOURCES ${per_pixel_install_sources} bench/per_pixel_install.cpp bench/per_pixel_row.cpp
            ${PLATFORM_COMMON_SOURCES} ${DOS_BACKEND_SOURCES}
    OBJECTS per_pixel_logo)

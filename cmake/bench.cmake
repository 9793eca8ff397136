# BENCH.COM: the logo drawing benchmark (tools/bench-logo runs it under DOSBox).
add_dos_com(bench_com OUTPUT BENCH.COM
    SOURCES bench/logo_bench.cpp logo/show_logo.cpp logo/attr_palette.cpp installer/run_state.cpp
            ${PLATFORM_COMMON_SOURCES} ${DOS_BACKEND_SOURCES})

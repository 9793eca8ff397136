# The logo fuzz target, built with clang's libFuzzer whatever compiler this tree uses: every
# source compiled with clang++ (coverage, ASan, UBSan), then linked with the fuzzer's main.
find_program(LOGO_FUZZ_CLANGXX NAMES clang++ clang++-14)
set(logo_fuzz_binary ${CMAKE_CURRENT_BINARY_DIR}/logo_fuzz)

if(LOGO_FUZZ_CLANGXX)
    # The fuzzer follows the coverage of the logo step and the graphics kernel; the model and the
    # checking code are not traced.
    set(logo_fuzz_traced_sources
        logo/show_logo.cpp
        logo/rle4_pixels.cpp
        logo/attr_palette.cpp
        platform/common/graphics.cpp)
    set(logo_fuzz_sources
        tests/logo/logo_fuzz.cpp
        tests/logo/logo_reference.cpp
        tests/logo/rle4_reference.cpp
        tests/logo/logo_model.cpp
        tests/support/harness.cpp
        ${STEP_SOURCES}
        ${PLATFORM_COMMON_SOURCES}
        ${PC_MODEL_SOURCES}
        ${HOST_IO_SOURCES})
    set(logo_fuzz_flags
        -std=c++17 -g -O1 -fno-omit-frame-pointer
        -fsanitize=address,undefined -fno-sanitize-recover=all
        -DLOGO_LIBFUZZER -DTEST_BUILD_DIR="${CMAKE_BINARY_DIR}" -DTEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/platform/sim -I${CMAKE_SOURCE_DIR}/tests/support
        -I${CMAKE_SOURCE_DIR}/tests/logo)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz-objects)
    set(logo_fuzz_objects)
    foreach(source ${logo_fuzz_sources})
        string(REPLACE "/" "_" object_name ${source})
        set(object ${CMAKE_CURRENT_BINARY_DIR}/fuzz-objects/${object_name}.o)
        set(coverage)
        if(source IN_LIST logo_fuzz_traced_sources)
            set(coverage -fsanitize=fuzzer-no-link)
        endif()
        add_custom_command(OUTPUT ${object}
            COMMAND ${LOGO_FUZZ_CLANGXX} ${logo_fuzz_flags} ${coverage} -MD -MF ${object}.d
                    -c ${CMAKE_SOURCE_DIR}/${source} -o ${object}
            DEPENDS ${CMAKE_SOURCE_DIR}/${source}
            DEPFILE ${object}.d
            COMMENT "Compiling ${source} for the logo fuzz target"
            VERBATIM)
        list(APPEND logo_fuzz_objects ${object})
    endforeach()
    add_custom_command(OUTPUT ${logo_fuzz_binary}
        COMMAND ${LOGO_FUZZ_CLANGXX} -fsanitize=fuzzer,address,undefined ${logo_fuzz_objects}
                -lpng -o ${logo_fuzz_binary}
        DEPENDS ${logo_fuzz_objects}
        COMMENT "Linking the logo fuzz target"
        VERBATIM)
    add_custom_target(logo_fuzz ALL DEPENDS ${logo_fuzz_binary})
endif()

add_executable(write-logo-fuzz-seeds write_fuzz_seeds.cpp logo_fuzz_seeds.cpp logo_reference.cpp
    rle4_reference.cpp)
target_compile_options(write-logo-fuzz-seeds PRIVATE ${HOST_WARNINGS})
target_include_directories(write-logo-fuzz-seeds PRIVATE ${CMAKE_SOURCE_DIR})

# A fixed number of runs from a fixed seed: the same inputs every time.
add_test(NAME logo.fuzz
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run-logo-fuzz.sh ${logo_fuzz_binary}
            $<TARGET_FILE:write-logo-fuzz-seeds> ${CMAKE_CURRENT_BINARY_DIR}/fuzz-work 2000)
set_tests_properties(logo.fuzz PROPERTIES LABELS fuzz)

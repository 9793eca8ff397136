#include "logo_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "logo_model.h"
#include "rle4_reference.h"

static const int32_t EDGES[] = {0,      1,      2,       3,       479,       480,      481,
                                639,    640,    641,     32765,   32766,     32767,    32768,
                                65535,  65536,  65537,   65538,   -1,        -2,       -32767,
                                -32768, -32769, 0x101E0, 0x10280, INT32_MAX, INT32_MIN};
enum : size_t { EDGE_COUNT = sizeof EDGES / sizeof EDGES[0] };

logo_fuzz_input logo_fuzz_decode(const uint8_t *data, size_t size) {
    logo_fuzz_input input;
    if (size == 0) return input;
    uint8_t select = data[0];
    uint8_t seed[4] = {0, 0, 0, 0};
    std::copy_n(data + 1, std::min<size_t>(4, size - 1), seed);
    uint16_t a = (uint16_t)(seed[0] | seed[1] << 8), b = (uint16_t)(seed[2] | seed[3] << 8);
    input.file.assign((const char *)data + std::min<size_t>(5, size), (const char *)data + size);
    int headers = select & 3;
    if (headers != 0 && input.file.size() < LOGO_HEADER_SIZE)
        input.file.resize(LOGO_HEADER_SIZE, '\0');
    if ((select & 0x40) && input.file.size() > LOGO_HEADER_SIZE) {
        std::string pixels = input.file.substr(LOGO_HEADER_SIZE);
        size_t want = 30000 + (size_t)a * 7 % 40000;
        std::string repeated;
        while (repeated.size() < want)
            repeated += pixels;
        input.file = input.file.substr(0, LOGO_HEADER_SIZE) + repeated.substr(0, want);
    }
    int32_t width = 0, height = 0;
    if (headers == 1) {
        width = a % 40 - 8;
        height = b % 40 - 8;
    } else if (headers == 2) {
        width = a % 1400 - 10;
        height = b % 1000 - 10;
    } else if (headers == 3) {
        width = EDGES[a % EDGE_COUNT];
        height = EDGES[b % EDGE_COUNT];
    }
    if (headers != 0) {
        set_long(input.file, LOGO_WIDTH_OFFSET, (uint32_t)width);
        set_long(input.file, LOGO_HEIGHT_OFFSET, (uint32_t)height);
    }
    if ((select & 0x80) && input.file.size() >= LOGO_HEADER_SIZE) {
        input.file[LOGO_BITS_OFFSET] = LOGO_RLE4_BITS;
        input.file[LOGO_BITS_OFFSET + 1] = 0;
        set_long(input.file, LOGO_COMPRESSION_OFFSET, LOGO_COMPRESSION_RLE4);
    }
    int fault = (select >> 2) & 15;
    if (fault >= 12) input.fail_call = fault - 10;
    return input;
}

std::string logo_fuzz_check(const uint8_t *data, size_t size) {
    logo_fuzz_input input = logo_fuzz_decode(data, size);
    logo_run run = run_show_logo(input.file, input.fail_call);
    logo_frame want = expected_logo(input.file, input.fail_call);
    std::string report;
    if (run.mode_after != 0x03) report += "graphics mode was not left\n";
    if (run.calls != want.calls)
        report +=
            std::to_string(run.calls) + " DOS calls, want " + std::to_string(want.calls) + "\n";
    if (run.graphics != want.graphics)
        return report + "graphics mode entered: " + (run.graphics ? "yes" : "no") + "\n";
    if (!run.graphics) return report;
    report += frame_difference(*run.screen, want);
    // The reference's own two forms for raw pixels, where the pixel-by-pixel one is cheap.
    if (rle4_header(input.file)) return report;
    long long cells = (long long)std::max<int16_t>(0, logo_row_length(input.file)) *
                      std::max<int16_t>(0, logo_row_count(input.file));
    if (cells <= 200000) {
        logo_frame literal = literal_logo(input.file, input.fail_call);
        std::string forms = frame_difference(literal, want);
        if (literal.calls != want.calls) forms += "DOS calls differ\n";
        if (!forms.empty()) report += "the reference's two forms differ:\n" + forms;
    }
    return report;
}

#ifdef LOGO_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string report = logo_fuzz_check(data, size);
    if (!report.empty()) {
        logo_fuzz_input input = logo_fuzz_decode(data, size);
        std::string header = input.file;
        header.resize(std::max<size_t>(header.size(), 26), '\0');
        std::fprintf(stderr,
                     "logo step differs from the reference (width %d, height %d, %zu bytes, "
                     "failing call %ld):\n%s",
                     (int32_t)get_long(header, LOGO_WIDTH_OFFSET),
                     (int32_t)get_long(header, LOGO_HEIGHT_OFFSET), input.file.size(),
                     input.fail_call, report.c_str());
        std::abort();
    }
    return 0;
}
#endif

#include "logo_model.h"

#include <cstdio>
#include <unistd.h>

#include "harness.h"
#include "logo/show_logo.h"
#include "platform/graphics.h"

enum : uint8_t { MODE_12H = 0x12 };

struct model_folders {
    temp_dir root;
    std::string drive_c = root / "c";
    std::string dist = root / "dist";
    model_folders() {
        make_dir(drive_c);
        make_dir(dist);
    }
};

static model_folders &folders() {
    static model_folders instance;
    return instance;
}

logo_run run_show_logo(const std::optional<std::string> &file, long fail_call, bool record_ports) {
    model_folders &f = folders();
    std::string logo_path = f.dist + "/ruvlogo.bmp";
    if (file)
        write_file(logo_path, *file);
    else
        unlink(logo_path.c_str());
    sim_options options;
    options.drive_c = f.drive_c;
    options.current_dir = f.dist;
    options.fail_call = fail_call;
    sim_configure(options);
    register_graphics_driver(&egavga_driver);

    logo_run run;
    sim_record_ports(record_ports);
    show_logo();
    run.ports = sim_port_log();
    sim_record_ports(false);
    run.calls = sim_call_count();
    run.graphics = sim_video_mode() == MODE_12H;
    if (run.graphics) run.screen = std::make_unique<vga_screen>(sim_current_screen());
    close_graph();
    // Leaving without graphics mode sets the result to -1; the next initgraph would find it.
    (void)graph_result();
    run.mode_after = sim_video_mode();
    return run;
}

logo_frame frame_of(const vga_screen &screen) {
    logo_frame frame;
    frame.graphics = true;
    frame.pixels.resize((size_t)SCREEN_W * SCREEN_H);
    // Plane p holds bit p of each pixel; bit 7 of a byte is its leftmost pixel.
    for (size_t offset = 0; offset < VGA_PLANE_SIZE; offset++) {
        for (int bit = 0; bit < 8; bit++) {
            uint8_t value = 0;
            for (int p = 0; p < 4; p++)
                value |= (uint8_t)(((screen.planes[p][offset] >> (7 - bit)) & 1) << p);
            frame.pixels[offset * 8 + bit] = value;
        }
    }
    for (int i = 0; i < 16; i++)
        frame.palette[i] = screen.palette[i];
    return frame;
}

std::string frame_difference(const logo_frame &got, const logo_frame &want) {
    if (got.pixels == want.pixels && got.palette == want.palette) return "";
    std::string report;
    char line[160];
    for (int i = 0; i < 16; i++) {
        if (got.palette[i] != want.palette[i]) {
            std::snprintf(line, sizeof line, "palette register %d: %02Xh, want %02Xh\n", i,
                          got.palette[i], want.palette[i]);
            report += line;
        }
    }
    long differing = 0;
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            if (got.at(x, y) == want.at(x, y)) continue;
            if (++differing <= 8) {
                std::snprintf(line, sizeof line, "pixel (%d, %d): %d, want %d\n", x, y,
                              got.at(x, y), want.at(x, y));
                report += line;
            }
        }
    }
    if (differing > 0) report += std::to_string(differing) + " pixels differ\n";
    return report;
}

std::string frame_difference(const vga_screen &screen, const logo_frame &want) {
    return frame_difference(frame_of(screen), want);
}

std::string listed_difference(const vga_screen &screen, const std::vector<listed_pixel> &pixels,
                              bool all_listed) {
    std::string report;
    for (const listed_pixel &p : pixels)
        if (screen_pixel(screen, p.x, p.y) != p.colour)
            report += "at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                      "): " + std::to_string(screen_pixel(screen, p.x, p.y)) + ", want " +
                      std::to_string(p.colour) + "\n";
    if (!all_listed) return report;
    long others = 0;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            bool listed = false;
            for (const listed_pixel &p : pixels)
                listed |= p.x == x && p.y == y;
            if (!listed && screen_pixel(screen, x, y) != 0) others++;
        }
    if (others) report += std::to_string(others) + " pixels drawn beyond the listed ones\n";
    return report;
}

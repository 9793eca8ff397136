// ruvdist logo IN.png OUT.bmp [--dither] [--background #RRGGBB] [--preview SCREEN.png]: a
// picture into the logo bitmap. The 16 palette entries are colours that the screen shows
// exactly (logo_palette); entry 0 is the picture's background, which the screen also shows around
// and above the picture; the width is filled up to a multiple of 8 with the background, so that
// the file is a standard BMP whose rows the installer reads alike.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "commands.h"
#include "distribution.h"
#include "host_paths.h"
#include "logo_bmp.h"
#include "logo_palette.h"
#include "model_runs.h"
#include "png_picture.h"

namespace {

enum : int { REPORTED_LINES = 8 };

// "1 palette entry", "2 palette entries".
std::string counted(long n, const std::string &one, const std::string &many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

rgb pixel_at(const picture &p, int x, int y) {
    const uint8_t *px = &p.rgba[((size_t)y * p.width + x) * 4];
    return {px[0], px[1], px[2]};
}
uint8_t alpha_at(const picture &p, int x, int y) {
    return p.rgba[((size_t)y * p.width + x) * 4 + 3];
}

// The colour that most of the picture's outermost rows and columns show, among the showable
// ones; transparent pixels have no say. Black when there is nothing to go by.
rgb background_of(const picture &p) {
    std::map<rgb, long> votes;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            bool border = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
            if (border && alpha_at(p, x, y) >= 128) votes[nearest_showable(pixel_at(p, x, y))]++;
        }
    rgb best;
    long most = 0;
    for (const auto &[colour, count] : votes)
        if (count > most) best = colour, most = count;
    return best;
}

// The picture's colours over the background, where they are (partly) transparent.
std::vector<rgb> flattened(const picture &p, const rgb &background) {
    std::vector<rgb> pixels;
    pixels.reserve((size_t)p.width * p.height);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            rgb c = pixel_at(p, x, y);
            int a = alpha_at(p, x, y);
            auto mix = [a](uint8_t over, uint8_t under) {
                return (uint8_t)((over * a + under * (255 - a) + 127) / 255);
            };
            pixels.push_back(
                {mix(c.r, background.r), mix(c.g, background.g), mix(c.b, background.b)});
        }
    return pixels;
}

// "#RRGGBB" as a colour; false for anything else.
bool parse_colour(const std::string &text, rgb &c) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value[3];
    for (int k = 0; k < 3; k++) {
        std::string two = text.substr(1 + 2 * k, 2);
        if (two.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        value[k] = (unsigned)std::strtoul(two.c_str(), nullptr, 16);
    }
    c = {(uint8_t)value[0], (uint8_t)value[1], (uint8_t)value[2]};
    return true;
}

struct move {
    rgb from, to;
    long pixels;
};

void report_merges(const std::vector<palette_merge> &merges) {
    long rest = 0;
    for (size_t i = 0; i < merges.size(); i++) {
        const palette_merge &m = merges[i];
        if (i >= REPORTED_LINES)
            rest += m.pixels;
        else if (m.background)
            std::printf("merged: %s shows as the background, %s, %s\n", hex(m.colour).c_str(),
                        hex(m.shown).c_str(), counted(m.pixels, "pixel", "pixels").c_str());
        else
            std::printf("merged: %s and %s both show as %s, %s of %s\n", hex(m.colour).c_str(),
                        hex(m.with).c_str(), hex(m.shown).c_str(),
                        counted(m.pixels, "pixel", "pixels").c_str(), hex(m.colour).c_str());
    }
    if (merges.size() > REPORTED_LINES)
        std::printf("merged: %s more share an entry, %s\n",
                    counted((long)(merges.size() - REPORTED_LINES), "colour", "colours").c_str(),
                    counted(rest, "pixel", "pixels").c_str());
}

void report_moves(std::vector<move> moves) {
    std::sort(moves.begin(), moves.end(), [](const move &a, const move &b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.from < b.from;
    });
    long rest = 0;
    for (size_t i = 0; i < moves.size(); i++) {
        if (i < REPORTED_LINES)
            std::printf("moved: %s to %s, %s\n", hex(moves[i].from).c_str(),
                        hex(moves[i].to).c_str(),
                        counted(moves[i].pixels, "pixel", "pixels").c_str());
        else
            rest += moves[i].pixels;
    }
    if (moves.size() > REPORTED_LINES)
        std::printf("moved: %s more, %s\n",
                    counted((long)(moves.size() - REPORTED_LINES), "colour", "colours").c_str(),
                    counted(rest, "pixel", "pixels").c_str());
    if (moves.empty()) std::printf("moved: nothing; every pixel keeps its colour\n");
}

// The one line to judge the result by: how many pixels the screen shows otherwise than drawn,
// and the largest change of one channel among them.
void report_outcome(const std::vector<rgb> &pixels, const std::vector<uint8_t> &entry,
                    const std::vector<rgb> &entries) {
    long moved = 0;
    int most = 0;
    for (size_t i = 0; i < pixels.size(); i++) {
        const rgb &from = pixels[i], &to = entries[entry[i]];
        if (from == to) continue;
        moved++;
        most = std::max(
            {most, std::abs(from.r - to.r), std::abs(from.g - to.g), std::abs(from.b - to.b)});
    }
    std::string all = counted((long)pixels.size(), "pixel", "pixels");
    if (moved == 0)
        std::printf("in all: none of the %s moved\n", all.c_str());
    else
        std::printf("in all: %ld of %s moved, none by more than %d in a channel (of 255)\n", moved,
                    all.c_str(), most);
}

int write_preview(scratch_dir &dist, const std::string &bmp, const std::string &screenshot) {
    std::ofstream(dist.path() + "/RUVLOGO.BMP", std::ios::binary) << bmp;
    model_request request;
    request.dist_dir = dist.path();
    request.screenshot = screenshot;
    std::remove(screenshot.c_str());
    std::vector<model_outcome> runs = run_on_model({request});
    struct stat st;
    if (stat(screenshot.c_str(), &st) != 0) {
        std::string why = runs[0].err;
        if (!why.empty() && why.back() == '\n') why.pop_back();
        std::fprintf(stderr, "ruvdist: %s: no preview written (%s)\n", screenshot.c_str(),
                     why.empty() ? "the PC model wrote nothing" : why.c_str());
        return 1;
    }
    std::printf("preview: %s, the screen as the installer leaves it\n", screenshot.c_str());
    return 0;
}

struct logo_request {
    std::string in, out, preview;
    bool dither = false;
    bool background_given = false;
    rgb background;
};

int make_logo(const logo_request &r) {
    auto refuse = [](const std::string &path, const std::string &why) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", path.c_str(), why.c_str());
        return 1;
    };
    std::string problem = output_problem(r.out, {{"the picture", r.in}});
    if (!problem.empty()) return refuse(r.out, problem);
    if (!r.preview.empty()) {
        problem = output_problem(r.preview, {{"the picture", r.in}, {"the bitmap", r.out}});
        if (!problem.empty()) return refuse(r.preview, problem);
    }

    picture p;
    png_outcome read = read_png(r.in, SCREEN_WIDTH, LOGO_SCREEN_HEIGHT, p, problem);
    if (read == png_outcome::refused) return refuse(r.in, problem);
    if (read == png_outcome::too_large)
        return refuse(r.in, std::to_string(p.width) + "x" + std::to_string(p.height) +
                                " is larger than the screen the installer draws on (640x479 "
                                "at most; of 640x480 the bottom row is dropped)");
    int drawn_height = p.height;
    if (p.height > SCREEN_ROWS) {
        p.height = SCREEN_ROWS;
        p.rgba.resize((size_t)p.width * p.height * 4);
    }

    // Made before anything is written, so that a preview that cannot be made leaves no bitmap.
    std::unique_ptr<scratch_dir> preview_dist;
    if (!r.preview.empty()) {
        try {
            preview_dist = std::make_unique<scratch_dir>("ruvdist-preview");
        } catch (const std::exception &e) {
            const char *tmpdir = std::getenv("TMPDIR");
            return refuse(r.preview, std::string("no preview can be made, for want of a scratch "
                                                 "folder (TMPDIR ") +
                                         (tmpdir ? tmpdir : "not set") + ": " + e.what() + ")");
        }
    }

    rgb background = nearest_showable(r.background_given ? r.background : background_of(p));
    std::vector<rgb> pixels = flattened(p, background);
    std::map<rgb, long> colours;
    for (const rgb &c : pixels)
        colours[c]++;
    logo_palette palette = choose_palette(colours, background);

    std::vector<uint8_t> entry(pixels.size());
    if (r.dither)
        entry = dithered_entries(pixels, p.width, p.height, palette);
    else
        for (size_t i = 0; i < pixels.size(); i++)
            entry[i] = palette.entry_of[pixels[i]];

    int width = (p.width + 7) / 8 * 8;
    std::vector<uint8_t> indices((size_t)width * p.height, 0);
    for (int y = 0; y < p.height; y++)
        std::copy_n(&entry[(size_t)y * p.width], p.width, &indices[(size_t)y * width]);
    rgb bytes[16];
    for (size_t i = 0; i < palette.entries.size(); i++)
        bytes[i] = palette_bytes_for(palette.entries[i]);
    std::string bmp = make_logo_bmp(width, p.height, bytes, indices);
    std::ofstream file(r.out, std::ios::binary | std::ios::trunc);
    file << bmp;
    file.close();
    if (!file) {
        std::remove(r.out.c_str()); // a bitmap cut short would show half a logo
        return refuse(r.out, "cannot be written");
    }

    std::printf("%s: %dx%d, %s used, from %s (%dx%d)\n", r.out.c_str(), width, p.height,
                counted((long)palette.entries.size(), "palette entry", "palette entries").c_str(),
                r.in.c_str(), p.width, drawn_height);
    std::printf(
        "background: entry 0, %s, also around and above the picture%s\n", hex(background).c_str(),
        r.background_given ? (", as --background " + hex(r.background) + " asks").c_str() : "");
    if (drawn_height != p.height)
        std::printf("dropped: the bottom row, row %d; the screen shows %d rows of a picture, "
                    "below screen row 0\n",
                    drawn_height - 1, (int)SCREEN_ROWS);
    if (width != p.width)
        std::printf("filled: width %d to %d with the background, %s on the right\n", p.width, width,
                    counted(width - p.width, "column", "columns").c_str());
    if (r.dither) {
        std::printf("dithered: error diffusion over the %s\n",
                    counted((long)palette.entries.size(), "entry", "entries").c_str());
    } else {
        report_merges(palette.merges);
        std::vector<move> moves;
        for (const auto &[colour, count] : colours) {
            const rgb &to = palette.entries[palette.entry_of[colour]];
            if (colour != to) moves.push_back({colour, to, count});
        }
        report_moves(moves);
    }
    int status = preview_dist ? write_preview(*preview_dist, bmp, r.preview) : 0;
    report_outcome(pixels, entry, palette.entries);
    return status;
}

} // namespace

int logo_command(const std::vector<std::string> &args) {
    logo_request r;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--preview") {
            if (i + 1 >= args.size()) return usage_error("--preview needs a file name");
            r.preview = args[++i];
            if (r.preview.empty()) return usage_error("--preview needs a file name");
        } else if (args[i] == "--background") {
            if (i + 1 >= args.size() || !parse_colour(args[i + 1], r.background))
                return usage_error("--background needs a colour as #RRGGBB, such as #0000AA");
            r.background_given = true;
            i++;
        } else if (args[i] == "--dither") {
            r.dither = true;
        } else if (args[i].rfind("--", 0) == 0) {
            return usage_error("unknown option '" + args[i] + "' for logo");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return usage_error("logo needs a picture and a bitmap: ruvdist logo IN.png OUT.bmp");
    r.in = positional[0];
    r.out = positional[1];
    try {
        return make_logo(r);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", r.in.c_str(), e.what());
        return 1;
    }
}

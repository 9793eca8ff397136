// ruvdist logo IN.png [OUT.bmp] [--dither] [--background #RRGGBB] [--place top-left|centre]
// [--raw] [--preview SCREEN.png] [--force]: a picture into the logo bitmap. The 16 palette
// entries are colours that the screen shows exactly (logo_palette); entry 0 is the picture's
// background, which the screen also shows around and above the picture; the width is filled up
// to a multiple of 8 with the background (or the picture placed in the middle of a bitmap of the
// whole screen), so that the file is a standard BMP whose rows the installer reads alike. The
// pixels are RLE4 when that is smaller.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "command_line.h"
#include "commands.h"
#include "host/host_files.h"
#include "host/printable.h"
#include "distribution.h"
#include "host_paths.h"
#include "installer_rules.h"
#include "logo_bmp.h"
#include "logo_palette.h"
#include "model_runs.h"
#include "png_picture.h"

namespace {

enum : int {
    REPORTED_LINES = 8,
    SCREENSHOT_LIMIT = 4 << 20, // a PNG of 640x480 pixels, 8 bits a sample, takes far less
};

const command_spec LOGO = {
    "logo",
    "IN.png [OUT.bmp]",
    "A PNG of at most 640x479 (of 640x480 the bottom row is dropped) into the logo bitmap that\n"
    "the installer shows, OUT.bmp (default: RUVLOGO.BMP in the current folder), and a report of\n"
    "what the screen shows otherwise than drawn. The pixels are stored as RLE4 (runs of a colour)\n"
    "when that is smaller than raw, as it is for flat colours: the floppy holds less, and the\n"
    "installer reads less. With --place centre the bitmap is the whole screen, 640x479, the\n"
    "picture in its middle: as RLE4 the background around it costs at most 8 bytes a screen row,\n"
    "3832 bytes in all (8 sectors of a floppy, a few milliseconds of reading); raw, the bitmap\n"
    "takes 153398 bytes (300 sectors, about a second and a half of a floppy drive).",
    {{"--dither", nullptr, "spread each pixel's difference over its neighbours (Floyd-Steinberg)"},
     {"--background", "#RRGGBB", "entry 0, around the picture (default: what its border shows)"},
     {"--place", "top-left|centre",
      "where the picture shows: top-left (the default), or centre (the bitmap 640x479)"},
     {"--raw", nullptr, "store the pixels raw, never as RLE4"},
     {"--preview", "SCREEN.png",
      "also the screen as the installer leaves it, through the PC model"},
     {"--force", nullptr, "write the bitmap under a name that does not end in .BMP"}},
    "  0  written\n"
    "  1  refused, nothing written: a picture or an output that cannot be used, a name that is\n"
    "     not .BMP\n"
    "  2  a bad command line, or the machine failed: an output or a scratch file under TMPDIR\n"
    "     that cannot be written whole (an output is replaced only whole); or a picture that is\n"
    "     missing or cannot be read"};

// A line of the report on standard output; --quiet leaves the report out.
__attribute__((format(printf, 1, 2))) void say(const char *format, ...) {
    if (quiet_output) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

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
            say("merged: %s shows as the background, %s, %s\n", hex(m.colour).c_str(),
                hex(m.shown).c_str(), counted(m.pixels, "pixel", "pixels").c_str());
        else
            say("merged: %s and %s both show as %s, %s of %s\n", hex(m.colour).c_str(),
                hex(m.with).c_str(), hex(m.shown).c_str(),
                counted(m.pixels, "pixel", "pixels").c_str(), hex(m.colour).c_str());
    }
    if (merges.size() > REPORTED_LINES)
        say("merged: %s more share an entry, %s\n",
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
            say("moved: %s to %s, %s\n", hex(moves[i].from).c_str(), hex(moves[i].to).c_str(),
                counted(moves[i].pixels, "pixel", "pixels").c_str());
        else
            rest += moves[i].pixels;
    }
    if (moves.size() > REPORTED_LINES)
        say("moved: %s more, %s\n",
            counted((long)(moves.size() - REPORTED_LINES), "colour", "colours").c_str(),
            counted(rest, "pixel", "pixels").c_str());
    if (moves.empty()) say("moved: nothing; every pixel keeps its colour\n");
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
        say("in all: none of the %s moved\n", all.c_str());
    else
        say("in all: %ld of %s moved, none by more than %d in a channel (of 255)\n", moved,
            all.c_str(), most);
}

std::string tmpdir_text() {
    const char *tmpdir = std::getenv("TMPDIR");
    return std::string("TMPDIR ") + (tmpdir && *tmpdir ? tmpdir : "not set");
}

// A PNG file that ends as it should: its last chunk IEND, and its pixels can be read.
bool whole_png(const std::string &path, const std::string &bytes) {
    static const std::string IEND("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    picture screen;
    std::string problem;
    return bytes.size() > IEND.size() &&
           bytes.compare(bytes.size() - IEND.size(), IEND.size(), IEND) == 0 &&
           read_png(path, LOGO_SCREEN_WIDTH, LOGO_SCREEN_HEIGHT, screen, problem) ==
               png_outcome::read &&
           screen.width == LOGO_SCREEN_WIDTH && screen.height == LOGO_SCREEN_HEIGHT;
}

// The screen that the installer leaves for `bmp`, as a PNG, from the PC model in the scratch
// folder `dist`: "" or what failed there (one line).
std::string preview_screen(const scratch_dir &dist, const std::string &bmp, std::string &png) {
    std::string problem = write_file_whole(dist.path() + "/RUVLOGO.BMP", bmp);
    if (!problem.empty()) return "RUVLOGO.BMP " + problem;
    model_request request;
    request.dist_dir = dist.path();
    // Written when the run ends, after the installer has looked at the folder.
    request.screenshot = dist.path() + "/screen.png";
    std::vector<model_outcome> runs;
    try {
        runs = run_on_model({request});
    } catch (const std::exception &e) {
        return e.what();
    }
    if (read_regular_file(request.screenshot, SCREENSHOT_LIMIT, png).empty() &&
        whole_png(request.screenshot, png))
        return "";
    std::string why = runs[0].err;
    while (!why.empty() && why.back() == '\n')
        why.pop_back();
    if (why.find('\n') != std::string::npos) why = why.substr(why.rfind('\n') + 1);
    return "the PC model's screen is not there whole" + (why.empty() ? "" : " (" + why + ")");
}

// The file that an output name stands for: through a symbolic link, the file it names.
std::string output_file(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char *target = realpath(path.c_str(), nullptr);
    if (!target) return path;
    std::string resolved = target;
    std::free(target);
    return resolved;
}

struct output {
    std::string path;
    const std::string *bytes;
};

// Replaces the outputs all or none: each is written whole under a temporary name beside it, and
// only once all are, renamed over its name. "" or one line of what failed, with what is left;
// `failed` names the output.
std::string write_outputs(const std::vector<output> &outputs, std::string &failed) {
    bool existed = false;
    for (const output &o : outputs) {
        struct stat st;
        existed = existed || stat(o.path.c_str(), &st) == 0;
    }
    std::string left = outputs.size() > 1 ? "; nothing written (the bitmap and the preview are "
                                            "written both or neither)"
                       : existed          ? "; the old file is as it was"
                                          : "; nothing written";
    std::vector<staged_file> staged(outputs.size());
    for (size_t i = 0; i < outputs.size(); i++) {
        std::string problem =
            stage_file_whole(output_file(outputs[i].path), *outputs[i].bytes, staged[i]);
        if (problem.empty()) continue;
        for (staged_file &s : staged)
            discard_staged_file(s);
        failed = outputs[i].path;
        return problem + left;
    }
    for (size_t i = 0; i < outputs.size(); i++) {
        std::string problem = commit_staged_file(staged[i]);
        if (problem.empty()) continue;
        for (staged_file &s : staged)
            discard_staged_file(s);
        failed = outputs[i].path;
        return problem + (i == 0 ? left : "; the bitmap is written, the preview is not");
    }
    return "";
}

// A name that ends in .BMP, in any case.
bool bmp_name(const std::string &path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    return base.size() >= 4 && upper(base.substr(base.size() - 4)) == ".BMP";
}

struct logo_request {
    std::string in, out = "RUVLOGO.BMP", preview;
    bool dither = false, force = false, raw = false, centre = false;
    bool background_given = false;
    rgb background;
};

int make_logo(const logo_request &r) {
    auto refuse = [](const std::string &path, const std::string &why) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", printable_name(path).c_str(), why.c_str());
        return 1;
    };
    auto machine_failure = [](const std::string &path, const std::string &why) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", printable_name(path).c_str(), why.c_str());
        return 2;
    };
    // A picture that is missing or cannot be read gives 2, as every command's input does.
    std::string problem;
    int picture_fd = open_regular_file(r.in, problem);
    if (picture_fd < 0) return machine_failure(r.in, problem);
    close(picture_fd);
    problem = output_problem(r.out, {{"the picture", r.in}});
    if (!problem.empty()) return refuse(r.out, problem);
    if (!r.force && !bmp_name(r.out))
        return refuse(r.out, "not a .BMP name; the installer reads only RUVLOGO.BMP (--force "
                             "writes the bitmap under this name all the same)");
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
            // The scratch folder's line names TMPDIR's place and what failed there.
            return machine_failure(r.preview, std::string("no preview can be made: ") + e.what());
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

    // The picture's place in the bitmap: its top left corner, the rest the background.
    int width = (p.width + 7) / 8 * 8, height = p.height, left = 0, top = 0;
    if (r.centre) {
        width = SCREEN_WIDTH;
        height = SCREEN_ROWS;
        left = (SCREEN_WIDTH - p.width) / 2;
        top = (SCREEN_ROWS - p.height) / 2;
    }
    std::vector<uint8_t> indices((size_t)width * height, 0);
    for (int y = 0; y < p.height; y++)
        std::copy_n(&entry[(size_t)y * p.width], p.width,
                    &indices[(size_t)(top + y) * width + left]);
    rgb bytes[16];
    for (size_t i = 0; i < palette.entries.size(); i++)
        bytes[i] = palette_bytes_for(palette.entries[i]);
    std::string raw = make_logo_bmp(width, height, bytes, indices, logo_format::raw);
    std::string rle4 = make_logo_bmp(width, height, bytes, indices, logo_format::rle4);
    bool as_rle4 = !r.raw && rle4.size() < raw.size();
    const std::string &bmp = as_rle4 ? rle4 : raw;
    // The preview first: what cannot be made in the scratch folder leaves every output as it was.
    std::string screen;
    if (preview_dist) {
        problem = preview_screen(*preview_dist, bmp, screen);
        if (!problem.empty())
            return machine_failure(r.preview, "no preview can be made in the scratch folder (" +
                                                  tmpdir_text() + ": " + problem +
                                                  "); nothing written");
    }
    std::vector<output> outputs = {{r.out, &bmp}};
    if (preview_dist) outputs.push_back({r.preview, &screen});
    std::string failed;
    problem = write_outputs(outputs, failed);
    if (!problem.empty()) return machine_failure(failed, problem);

    say("%s: %dx%d, %s used, from %s (%dx%d)\n", printable_name(r.out).c_str(), width, height,
        counted((long)palette.entries.size(), "palette entry", "palette entries").c_str(),
        printable_name(r.in).c_str(), p.width, drawn_height);
    say("background: entry 0, %s, also around and above the picture%s\n", hex(background).c_str(),
        r.background_given ? (", as --background " + hex(r.background) + " asks").c_str() : "");
    if (drawn_height != p.height)
        say("dropped: the bottom row, row %d; the screen shows %d rows of a picture, "
            "below screen row 0\n",
            drawn_height - 1, (int)SCREEN_ROWS);
    if (r.centre)
        say("placed: in the middle of the screen, at column %d of screen row %d; the bitmap is the "
            "whole screen, the background around the picture\n",
            left, top + 1);
    else if (width != p.width)
        say("filled: width %d to %d with the background, %s on the right\n", p.width, width,
            counted(width - p.width, "column", "columns").c_str());
    std::string other = as_rle4 ? "raw it would take " + std::to_string(raw.size())
                                : "as RLE4 it would take " + std::to_string(rle4.size());
    say("stored: %s, %zu bytes, %zu sectors of a floppy (%s%s)\n", as_rle4 ? "RLE4" : "raw",
        bmp.size(), (bmp.size() + 511) / 512, other.c_str(),
        r.raw     ? "; --raw asks for raw"
        : as_rle4 ? ""
                  : ", no less than raw");
    if (r.dither) {
        say("dithered: error diffusion over the %s\n",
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
    if (preview_dist)
        say("preview: %s, the screen as the installer leaves it\n",
            printable_name(r.preview).c_str());
    report_outcome(pixels, entry, palette.entries);
    return 0;
}

} // namespace

int logo_command(const std::vector<std::string> &args) {
    parsed_line line;
    std::string problem = parse_command_line(LOGO, args, line);
    if (!problem.empty()) return usage_error(problem);
    if (line.help) {
        print_help(LOGO, stdout);
        return 0;
    }
    logo_request r;
    r.preview = line.has("--preview") ? line.options["--preview"] : "";
    if (line.has("--preview") && r.preview.empty())
        return usage_error("--preview needs SCREEN.png (see ruvdist logo --help)");
    if (line.has("--background")) {
        if (!parse_colour(line.options["--background"], r.background))
            return usage_error("--background needs a colour as #RRGGBB, such as #0000AA");
        r.background_given = true;
    }
    r.dither = line.has("--dither");
    r.raw = line.has("--raw");
    if (line.has("--place")) {
        const std::string &place = line.options["--place"];
        if (place == "centre" || place == "center")
            r.centre = true;
        else if (place != "top-left")
            return usage_error("--place takes top-left or centre (see ruvdist logo --help)");
    }
    r.force = line.has("--force");
    const std::vector<std::string> &positional = line.arguments;
    if (positional.empty() || positional.size() > 2)
        return usage_error("logo needs a picture, and at most a bitmap: ruvdist logo IN.png "
                           "[OUT.bmp] (see ruvdist logo --help)");
    r.in = positional[0];
    if (positional.size() == 2) r.out = positional[1];
    try {
        return make_logo(r);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", printable_name(r.in).c_str(), e.what());
        return 1;
    }
}

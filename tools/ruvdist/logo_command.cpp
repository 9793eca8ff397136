// ruvdist logo IN.png OUT.bmp [--preview SCREEN.png]: a picture into the logo bitmap. The 16
// palette entries are colours that the screen shows exactly; entry 0 is the picture's
// background, which the screen also shows around and above the picture; every pixel takes the
// nearest entry; the width is filled up to a multiple of 8 with the background, so that the
// file is a standard BMP whose rows the installer reads alike.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "commands.h"
#include "distribution.h"
#include "logo_bmp.h"
#include "model_runs.h"
#include "png_picture.h"

namespace {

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

size_t nearest_entry(const std::vector<rgb> &palette, const rgb &c) {
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); i++)
        if (distance2(palette[i], c) < distance2(palette[best], c)) best = i;
    return best;
}

// Entry 0 the background; then, one at a time, the showable colour (among those nearest to
// some pixel) that takes the most off the summed squared error of all pixels, while any does.
std::vector<rgb> choose_palette(const std::map<rgb, long> &colours, const rgb &background) {
    std::map<rgb, long> bins; // nearest showable colour: pixels
    for (const auto &[colour, count] : colours)
        bins[nearest_showable(colour)] += count;
    std::vector<rgb> palette = {background};
    auto error_with = [&](const std::vector<rgb> &p) {
        long long sum = 0;
        for (const auto &[colour, count] : bins)
            sum += (long long)count * distance2(p[nearest_entry(p, colour)], colour);
        return sum;
    };
    long long error = error_with(palette);
    while (palette.size() < 16 && error > 0) {
        rgb best;
        long long best_error = error;
        for (const auto &[candidate, count] : bins) {
            if (std::find(palette.begin(), palette.end(), candidate) != palette.end()) continue;
            std::vector<rgb> trial = palette;
            trial.push_back(candidate);
            long long e = error_with(trial);
            if (e < best_error) best = candidate, best_error = e;
        }
        if (best_error == error) break;
        palette.push_back(best);
        error = best_error;
    }
    return palette;
}

struct move {
    rgb from, to;
    long pixels;
};

void report_moves(std::vector<move> moves) {
    std::sort(moves.begin(), moves.end(), [](const move &a, const move &b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.from < b.from;
    });
    const size_t SHOWN = 8;
    long rest = 0;
    for (size_t i = 0; i < moves.size(); i++) {
        if (i < SHOWN)
            std::printf("moved: %s to %s, %ld pixels\n", hex(moves[i].from).c_str(),
                        hex(moves[i].to).c_str(), moves[i].pixels);
        else
            rest += moves[i].pixels;
    }
    if (moves.size() > SHOWN)
        std::printf("moved: %zu more colours to the nearest entry, %ld pixels\n",
                    moves.size() - SHOWN, rest);
    if (moves.empty()) std::printf("moved: nothing; every pixel keeps its colour\n");
}

int write_preview(const std::string &bmp, const std::string &screenshot) {
    scratch_dir dist("ruvdist-preview");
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

} // namespace

int logo_command(const std::vector<std::string> &args) {
    std::vector<std::string> positional;
    std::string preview;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--preview") {
            if (i + 1 >= args.size()) return usage_error("--preview needs a file name");
            preview = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            return usage_error("unknown option '" + args[i] + "' for logo");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return usage_error("logo needs a picture and a bitmap: ruvdist logo IN.png OUT.bmp");
    const std::string &in = positional[0], &out = positional[1];

    picture p;
    std::string problem = read_png(in, p);
    if (!problem.empty()) {
        std::fprintf(stderr, "ruvdist: %s: %s\n", in.c_str(), problem.c_str());
        return 1;
    }
    if (p.width > SCREEN_WIDTH || p.height > SCREEN_ROWS) {
        std::fprintf(stderr,
                     "ruvdist: %s: %dx%d is larger than the screen the installer draws on "
                     "(640x479 at most)\n",
                     in.c_str(), p.width, p.height);
        return 1;
    }

    rgb background = background_of(p);
    std::vector<rgb> pixels = flattened(p, background);
    std::map<rgb, long> colours;
    for (const rgb &c : pixels)
        colours[c]++;
    std::vector<rgb> palette = choose_palette(colours, background);

    // Each colour to its entry, and the entries by use (the background staying first).
    std::map<rgb, size_t> entry_of;
    std::vector<long> use(palette.size(), 0);
    for (const auto &[colour, count] : colours) {
        entry_of[colour] = nearest_entry(palette, colour);
        use[entry_of[colour]] += count;
    }
    std::vector<size_t> order(palette.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin() + 1, order.end(),
                     [&](size_t a, size_t b) { return use[a] > use[b]; });
    std::vector<uint8_t> index_of(palette.size());
    rgb bytes[16];
    for (size_t i = 0; i < order.size(); i++) {
        index_of[order[i]] = (uint8_t)i;
        bytes[i] = palette_bytes_for(palette[order[i]]);
    }

    int width = (p.width + 7) / 8 * 8;
    std::vector<uint8_t> indices((size_t)width * p.height, 0);
    std::vector<move> moves;
    for (const auto &[colour, count] : colours) {
        const rgb &to = palette[entry_of[colour]];
        if (colour != to) moves.push_back({colour, to, count});
    }
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            indices[(size_t)y * width + x] = index_of[entry_of[pixels[(size_t)y * p.width + x]]];

    std::string bmp = make_logo_bmp(width, p.height, bytes, indices);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << bmp;
    file.close();
    if (!file) {
        std::fprintf(stderr, "ruvdist: %s: cannot be written\n", out.c_str());
        return 1;
    }

    std::printf("%s: %dx%d, %zu palette entries used, from %s (%dx%d)\n", out.c_str(), width,
                p.height, palette.size(), in.c_str(), p.width, p.height);
    std::printf("background: entry 0, %s, also around and above the picture\n",
                hex(background).c_str());
    if (width != p.width)
        std::printf("filled: width %d to %d with the background, %d columns on the right\n",
                    p.width, width, width - p.width);
    report_moves(moves);
    return preview.empty() ? 0 : write_preview(bmp, preview);
}

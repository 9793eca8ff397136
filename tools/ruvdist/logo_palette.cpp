#include "logo_palette.h"

#include <algorithm>

namespace {

enum : int {
    ENTRIES = 16,
    // Two flat colours this far apart are told apart by anyone (a dark disc of 101010h on
    // black is 27 away); the steps of antialiasing next to a flat colour lie closer.
    APART = 24,
    LLOYD_ROUNDS = 16,
    LEVEL_STEP = 0x55, // between two levels the screen shows
};

struct item {
    rgb colour;
    long pixels;
};

struct centre {
    double c[3] = {0, 0, 0};
    long pixels = 0;
};

centre centre_of(const std::vector<item> &items, const std::vector<size_t> &members) {
    centre m;
    for (size_t i : members) {
        const rgb &c = items[i].colour;
        m.c[0] += (double)c.r * items[i].pixels;
        m.c[1] += (double)c.g * items[i].pixels;
        m.c[2] += (double)c.b * items[i].pixels;
        m.pixels += items[i].pixels;
    }
    for (double &v : m.c)
        v /= (double)std::max(m.pixels, 1L);
    return m;
}

double distance2(const double a[3], const rgb &b) {
    double dr = a[0] - b.r, dg = a[1] - b.g, db = a[2] - b.b;
    return dr * dr + dg * dg + db * db;
}

rgb rounded(const centre &m) {
    return {(uint8_t)(m.c[0] + 0.5), (uint8_t)(m.c[1] + 0.5), (uint8_t)(m.c[2] + 0.5)};
}

// The one colour that holds most of the members' pixels, as a flat area of a drawing does;
// nullptr when there is none (a gradient, noise, the fringe that antialiasing leaves).
const item *dominant(const std::vector<item> &items, const std::vector<size_t> &members,
                     const centre &m) {
    for (size_t i : members)
        if (2 * items[i].pixels > m.pixels) return &items[i];
    return nullptr;
}

struct group {
    std::vector<size_t> members; // indices into the items
    rgb entry;                   // the showable colour it takes
};

// A group cut in two by 2-means: first at the mean of the channel that varies most, then each
// colour to the nearer centre until nothing changes. Wanted where it parts two flat colours
// that stand apart; a flat colour and the fringe around it, or noise, stay together.
struct cut {
    bool wanted = false;
    std::vector<size_t> a, b;
    centre ma, mb;
    double weight = 0; // the between-parts sum of squares: what keeping them apart keeps
};

cut cut_of(const std::vector<item> &items, const group &g) {
    cut k;
    if (g.members.size() < 2) return k;
    centre m = centre_of(items, g.members);
    double variance[3] = {0, 0, 0};
    for (size_t i : g.members) {
        const rgb &c = items[i].colour;
        double d[3] = {c.r - m.c[0], c.g - m.c[1], c.b - m.c[2]};
        for (int j = 0; j < 3; j++)
            variance[j] += d[j] * d[j] * items[i].pixels;
    }
    int axis = (int)(std::max_element(variance, variance + 3) - variance);
    auto channel = [](const rgb &c, int j) { return j == 0 ? c.r : j == 1 ? c.g : c.b; };
    for (size_t i : g.members)
        (channel(items[i].colour, axis) <= m.c[axis] ? k.a : k.b).push_back(i);
    if (k.a.empty() || k.b.empty()) return k;
    for (int round = 0; round < LLOYD_ROUNDS; round++) {
        k.ma = centre_of(items, k.a);
        k.mb = centre_of(items, k.b);
        std::vector<size_t> a, b;
        for (size_t i : g.members)
            (distance2(k.ma.c, items[i].colour) <= distance2(k.mb.c, items[i].colour) ? a : b)
                .push_back(i);
        if (a.empty() || b.empty() || (a == k.a && b == k.b)) break;
        k.a = a;
        k.b = b;
    }
    const item *da = dominant(items, k.a, k.ma), *db = dominant(items, k.b, k.mb);
    k.wanted = da && db && distance2(da->colour, db->colour) >= APART * APART;
    double dr = k.ma.c[0] - k.mb.c[0], dg = k.ma.c[1] - k.mb.c[1], dbl = k.ma.c[2] - k.mb.c[2];
    k.weight = (double)k.ma.pixels * k.mb.pixels / (double)(k.ma.pixels + k.mb.pixels) *
               (dr * dr + dg * dg + dbl * dbl);
    return k;
}

rgb most_common(const std::vector<item> &items, const std::vector<size_t> &members) {
    size_t best = members.front();
    for (size_t i : members)
        if (items[i].pixels > items[best].pixels) best = i;
    return items[best].colour;
}

size_t nearest_of(const std::vector<rgb> &entries, const rgb &c) {
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); i++)
        if (seen_distance(c, entries[i]) < seen_distance(c, entries[best])) best = i;
    return best;
}

// The entries for the picture's showable colours: all of them when they fit, else the
// background and those that take the most off the summed distance.
std::vector<rgb> first_entries(const std::vector<item> &items, const std::vector<rgb> &near,
                               const rgb &background) {
    std::vector<rgb> wanted = {background};
    for (const rgb &c : near)
        if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
    if (wanted.size() <= ENTRIES) return wanted;
    std::vector<rgb> chosen = {background};
    std::vector<long> error(items.size());
    for (size_t i = 0; i < items.size(); i++)
        error[i] = seen_distance(items[i].colour, background);
    while (chosen.size() < ENTRIES) {
        rgb best;
        long long best_gain = 0;
        for (const rgb &candidate : wanted) {
            if (std::find(chosen.begin(), chosen.end(), candidate) != chosen.end()) continue;
            long long gain = 0;
            for (size_t i = 0; i < items.size(); i++) {
                long e = seen_distance(items[i].colour, candidate);
                if (e < error[i]) gain += (long long)(error[i] - e) * items[i].pixels;
            }
            if (gain > best_gain) best = candidate, best_gain = gain;
        }
        if (best_gain == 0) break;
        chosen.push_back(best);
        for (size_t i = 0; i < items.size(); i++)
            error[i] = std::min(error[i], seen_distance(items[i].colour, best));
    }
    return chosen;
}

std::vector<rgb> showable_colours() {
    std::vector<rgb> all;
    for (int r = 0; r < 4; r++)
        for (int g = 0; g < 4; g++)
            for (int b = 0; b < 4; b++)
                all.push_back({level_value(r), level_value(g), level_value(b)});
    return all;
}

// Splits `groups[at]` by `k`: one part keeps the entry, the other takes the free showable
// colour that looks nearest to it, whichever way moves the pixels the less. In the
// background's group the part nearer the background keeps entry 0, for that is what the
// screen shows around the picture.
void split_group(std::vector<group> &groups, size_t at, const cut &k) {
    auto best_free = [&](const rgb &c) {
        rgb best;
        long least = -1;
        for (const rgb &s : showable_colours()) {
            bool taken = false;
            for (const group &g : groups)
                taken = taken || g.entry == s;
            if (!taken && (least < 0 || seen_distance(c, s) < least))
                best = s, least = seen_distance(c, s);
        }
        return best;
    };
    const rgb entry = groups[at].entry, ca = rounded(k.ma), cb = rounded(k.mb);
    rgb fa = best_free(ca), fb = best_free(cb);
    double a_keeps = k.ma.pixels * (double)seen_distance(ca, entry) +
                     k.mb.pixels * (double)seen_distance(cb, fb);
    double b_keeps = k.mb.pixels * (double)seen_distance(cb, entry) +
                     k.ma.pixels * (double)seen_distance(ca, fa);
    bool keep_a =
        at == 0 ? seen_distance(ca, entry) <= seen_distance(cb, entry) : a_keeps <= b_keeps;
    groups[at].members = keep_a ? k.a : k.b;
    groups.push_back({keep_a ? k.b : k.a, keep_a ? fb : fa});
}

} // namespace

logo_palette choose_palette(const std::map<rgb, long> &colours, const rgb &background) {
    std::vector<item> items;
    std::vector<rgb> near; // the showable colour that looks nearest to each
    for (const auto &[colour, pixels] : colours) {
        items.push_back({colour, pixels});
        near.push_back(nearest_showable(colour));
    }

    // The showable colours, and each colour of the picture with the nearest of them.
    std::vector<rgb> first = first_entries(items, near, background);
    std::vector<group> groups(first.size());
    for (size_t i = 0; i < first.size(); i++)
        groups[i].entry = first[i];
    std::map<rgb, std::vector<size_t>> by_near;
    for (size_t i = 0; i < items.size(); i++) {
        groups[nearest_of(first, items[i].colour)].members.push_back(i);
        by_near[near[i]].push_back(i);
    }

    logo_palette result;
    // Showable colours left without an entry: their colours share the nearest entry.
    for (const auto &[shown, members] : by_near) {
        if (std::find(first.begin(), first.end(), shown) != first.end()) continue;
        rgb colour = most_common(items, members);
        size_t to = nearest_of(first, colour);
        palette_merge m;
        m.colour = colour;
        m.shown = first[to];
        m.background = to == 0;
        auto own = by_near.find(first[to]);
        m.with = own == by_near.end() ? first[to] : most_common(items, own->second);
        for (size_t i : members)
            m.pixels += items[i].pixels;
        result.merges.push_back(m);
    }

    // While entries are free: the wanted cut that keeps the most apart.
    std::vector<cut> cuts;
    for (const group &g : groups)
        cuts.push_back(cut_of(items, g));
    while (groups.size() < ENTRIES) {
        size_t best = cuts.size();
        for (size_t i = 0; i < cuts.size(); i++)
            if (cuts[i].wanted && (best == cuts.size() || cuts[i].weight > cuts[best].weight))
                best = i;
        if (best == cuts.size()) break;
        split_group(groups, best, cuts[best]);
        cuts[best] = cut_of(items, groups[best]);
        cuts.push_back(cut_of(items, groups.back()));
    }
    // Flat colours that still share an entry. Named first: the one that the entry moves more.
    for (size_t i = 0; i < groups.size(); i++) {
        const cut &k = cuts[i];
        if (!k.wanted) continue;
        rgb ca = most_common(items, k.a), cb = most_common(items, k.b);
        bool a_first = seen_distance(ca, groups[i].entry) >= seen_distance(cb, groups[i].entry);
        palette_merge m;
        m.colour = a_first ? ca : cb;
        m.with = a_first ? cb : ca;
        m.shown = groups[i].entry;
        m.pixels = a_first ? k.ma.pixels : k.mb.pixels;
        m.background = i == 0;
        bool named = false;
        for (const palette_merge &other : result.merges)
            named = named || other.colour == m.colour;
        if (!named) result.merges.push_back(m);
    }
    std::stable_sort(
        result.merges.begin(), result.merges.end(),
        [](const palette_merge &a, const palette_merge &b) { return a.pixels > b.pixels; });

    // Entry 0 the background, the others by the pixels that take them.
    std::vector<long> use(groups.size(), 0);
    for (size_t g = 0; g < groups.size(); g++)
        for (size_t i : groups[g].members)
            use[g] += items[i].pixels;
    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin() + 1, order.end(),
                     [&](size_t a, size_t b) { return use[a] > use[b]; });
    for (size_t e = 0; e < order.size(); e++) {
        const group &g = groups[order[e]];
        result.entries.push_back(g.entry);
        for (size_t i : g.members)
            result.entry_of[items[i].colour] = (uint8_t)e;
    }
    return result;
}

namespace {

// Where a pixel is dithered: the box of showable colours around its colour, in each channel the
// level at or below it and the level at or above it (one and the same where the channel shows
// exactly). A colour that looks grey (nearer than APART to the grey of its lightness) takes the
// box around that grey, so that a grey texture is dithered in greys, not in the tinted corners
// that its channels straddle one by one.
struct cell {
    int low[3], high[3];
    rgb centre; // the colour the box is around
};

cell cell_of(const rgb &c) {
    uint8_t lightness = (uint8_t)((c.r + c.g + c.b + 1) / 3);
    rgb grey = {lightness, lightness, lightness};
    cell k;
    k.centre = distance2(c, grey) < APART * APART ? grey : c;
    const int v[3] = {k.centre.r, k.centre.g, k.centre.b};
    for (int j = 0; j < 3; j++) {
        k.low[j] = level_value(v[j] / LEVEL_STEP);
        k.high[j] = level_value((v[j] + LEVEL_STEP - 1) / LEVEL_STEP);
    }
    return k;
}

bool inside(const cell &k, const rgb &c) {
    const int v[3] = {c.r, c.g, c.b};
    for (int j = 0; j < 3; j++)
        if (v[j] < k.low[j] || v[j] > k.high[j]) return false;
    return true;
}

bool same_channel(const cell &a, const cell &b, int j) {
    return a.low[j] == b.low[j] && a.high[j] == b.high[j];
}

// The corners of its box that a colour shows when it is dithered, each with its share: from the
// low corner to the high one, raising first the channel that lies nearest its high level (the
// path through the box along which the colour is a mix of at most four corners).
void add_corner_shares(const rgb &c, double pixels, std::map<rgb, double> &share) {
    cell k = cell_of(c);
    const int v[3] = {k.centre.r, k.centre.g, k.centre.b};
    double part[3];
    int order[3] = {0, 1, 2};
    for (int j = 0; j < 3; j++)
        part[j] = (double)(v[j] - k.low[j]) / LEVEL_STEP;
    std::stable_sort(order, order + 3, [&](int a, int b) { return part[a] > part[b]; });
    int corner[3] = {k.low[0], k.low[1], k.low[2]};
    double before = 1;
    for (int step = 0; step <= 3; step++) {
        double next = step < 3 ? part[order[step]] : 0;
        if (before > next)
            share[{(uint8_t)corner[0], (uint8_t)corner[1], (uint8_t)corner[2]}] +=
                (before - next) * pixels;
        if (step < 3) corner[order[step]] = k.high[order[step]];
        before = next;
    }
}

// While entries are free, the corners that the picture would show most when dithered, each
// worth at least a pixel.
void add_dither_entries(const std::vector<rgb> &pixels, logo_palette &palette) {
    std::map<rgb, long> colours;
    for (const rgb &c : pixels)
        colours[c]++;
    std::map<rgb, double> share;
    for (const auto &[colour, count] : colours)
        add_corner_shares(colour, (double)count, share);
    std::vector<std::pair<double, rgb>> wanted;
    for (const auto &[corner, shown] : share)
        if (shown >= 1 && std::find(palette.entries.begin(), palette.entries.end(), corner) ==
                              palette.entries.end())
            wanted.push_back({shown, corner});
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[shown, corner] : wanted)
        if (palette.entries.size() < ENTRIES) palette.entries.push_back(corner);
}

// Drops the entries from `kept` on that no pixel takes, renumbering the rest.
void drop_unused_entries(logo_palette &palette, size_t kept, std::vector<uint8_t> &entry) {
    std::vector<bool> used(palette.entries.size(), false);
    for (uint8_t e : entry)
        used[e] = true;
    std::vector<uint8_t> renumbered(palette.entries.size());
    std::vector<rgb> entries;
    for (size_t i = 0; i < palette.entries.size(); i++) {
        renumbered[i] = (uint8_t)entries.size();
        if (i < kept || used[i]) entries.push_back(palette.entries[i]);
    }
    for (uint8_t &e : entry)
        e = renumbered[e];
    palette.entries = entries;
}

// Floyd and Steinberg's shares of a pixel's error: 7/16 to the right, 3/16, 5/16 and 1/16 to
// the row below, left to right.
struct error_share {
    int dx, dy, sixteenths;
};
const error_share FLOYD_STEINBERG[4] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};

// Carries the error of channel j of the pixel at (x, y) to its neighbours, in sixteenths: into
// `here` (this row) and `next` (the row below), each with a pixel of margin on either side.
// An error stays in its area: the share of a neighbour whose box spans other levels in that
// channel goes to the others; a share beyond the picture's edge is lost.
void pass_error(int error, int j, int x, int y, int width, int height,
                const std::vector<cell> &cells, std::vector<int> &here, std::vector<int> &next) {
    const cell &from = cells[(size_t)y * width + x];
    bool takes[4];
    int kept = 0;
    for (int n = 0; n < 4; n++) {
        const error_share &s = FLOYD_STEINBERG[n];
        int to_x = x + s.dx, to_y = y + s.dy;
        bool beyond = to_x < 0 || to_x >= width || to_y >= height;
        takes[n] = !beyond && same_channel(from, cells[(size_t)to_y * width + to_x], j);
        if (beyond || takes[n]) kept += s.sixteenths;
    }
    for (int n = 0; n < 4; n++) {
        const error_share &s = FLOYD_STEINBERG[n];
        if (takes[n])
            (s.dy == 0 ? here : next)[(size_t)(x + s.dx + 1) * 3 + j] +=
                16 * s.sixteenths * error / kept;
    }
}

} // namespace

std::vector<uint8_t> dithered_entries(const std::vector<rgb> &pixels, int width, int height,
                                      logo_palette &palette) {
    size_t chosen = palette.entries.size();
    add_dither_entries(pixels, palette);
    const std::vector<rgb> &entries = palette.entries;
    std::vector<cell> cells;
    cells.reserve(pixels.size());
    for (const rgb &p : pixels)
        cells.push_back(cell_of(p));
    std::vector<uint8_t> out(pixels.size());
    // The error carried to this row and the next, in sixteenths, three channels a pixel, with
    // a pixel of margin on either side.
    std::vector<int> here((size_t)(width + 2) * 3, 0), next((size_t)(width + 2) * 3, 0);
    for (int y = 0; y < height; y++) {
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < width; x++) {
            size_t at = (size_t)y * width + x;
            const rgb &p = pixels[at];
            const cell &k = cells[at];
            const int *carried = &here[(size_t)(x + 1) * 3];
            // What is carried moves the pixel no further than its box, and it takes one of
            // the entries there.
            rgb target = {(uint8_t)std::clamp(p.r + carried[0] / 16, k.low[0], k.high[0]),
                          (uint8_t)std::clamp(p.g + carried[1] / 16, k.low[1], k.high[1]),
                          (uint8_t)std::clamp(p.b + carried[2] / 16, k.low[2], k.high[2])};
            size_t e = entries.size();
            for (size_t i = 0; i < entries.size(); i++)
                if (inside(k, entries[i]) &&
                    (e == entries.size() ||
                     distance2(target, entries[i]) < distance2(target, entries[e])))
                    e = i;
            // None there: the entry it takes undithered, and nothing carried on.
            if (e == entries.size()) {
                out[at] = palette.entry_of[p];
                continue;
            }
            out[at] = (uint8_t)e;
            int error[3] = {target.r - entries[e].r, target.g - entries[e].g,
                            target.b - entries[e].b};
            for (int j = 0; j < 3; j++)
                pass_error(error[j], j, x, y, width, height, cells, here, next);
        }
        std::swap(here, next);
    }
    drop_unused_entries(palette, chosen, out);
    return out;
}

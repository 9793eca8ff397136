#include "logo_palette.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int {
    ENTRIES = 16,
    // Two halves of a group whose centres lie this far apart are a spread worth two entries (a
    // gradient across one showable colour spans 85 steps, so its halves lie about 42 apart;
    // noise of up to 31 steps a channel leaves its halves about 15 apart).
    SPREAD = 24,
    // Two flat colours this far apart are told apart by anyone (a dark disc of 101010h on
    // black is 27 away); the steps of antialiasing next to a flat colour lie closer.
    APART = 24,
    // How far the centre of half a spread must lie from its entry in a channel for a step to go
    // the next level that way, and the chroma below which a colour counts as grey.
    LEAN = 8,
    GREY_CHROMA = 10,
    LLOYD_ROUNDS = 16,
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

double distance2(const double a[3], const double b[3]) {
    double sum = 0;
    for (int k = 0; k < 3; k++)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum;
}

// The squared difference with its change of hue (what is left after the change of lightness,
// the part along grey) counted three times.
double hue_distance2(const double a[3], const rgb &b) {
    double d[3] = {a[0] - b.r, a[1] - b.g, a[2] - b.b};
    double mean = (d[0] + d[1] + d[2]) / 3, hue = 0, all = 0;
    for (double v : d) {
        hue += (v - mean) * (v - mean);
        all += v * v;
    }
    return all + 2 * hue;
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
// colour to the nearer centre until nothing changes. The cut is wanted where it parts two flat
// colours, or, where neither part is a flat colour, two halves of a wide spread; a flat colour
// and the fringe around it stay together.
struct cut {
    bool wanted = false;
    bool apart = false; // two flat colours; else two halves of a wide spread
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
    double apart2 = distance2(k.ma.c, k.mb.c);
    const item *da = dominant(items, k.a, k.ma), *db = dominant(items, k.b, k.mb);
    k.apart = da && db && distance2(da->colour, db->colour) >= APART * APART;
    k.wanted = k.apart || (!da && !db && apart2 >= SPREAD * SPREAD);
    k.weight = (double)k.ma.pixels * k.mb.pixels / (double)(k.ma.pixels + k.mb.pixels) * apart2;
    return k;
}

rgb most_common(const std::vector<item> &items, const std::vector<size_t> &members) {
    size_t best = members.front();
    for (size_t i : members)
        if (items[i].pixels > items[best].pixels) best = i;
    return items[best].colour;
}

std::vector<rgb> showable_colours() {
    std::vector<rgb> all;
    for (int r = 0; r < 4; r++)
        for (int g = 0; g < 4; g++)
            for (int b = 0; b < 4; b++)
                all.push_back({level_value(r), level_value(g), level_value(b)});
    return all;
}

// The entries for the picture's showable colours: all of them when they fit, else the
// background and those that take the most off the summed squared error.
std::vector<rgb> first_entries(const std::vector<item> &items, const rgb &background) {
    std::vector<rgb> wanted = {background};
    for (const item &it : items) {
        rgb near = nearest_showable(it.colour);
        if (std::find(wanted.begin(), wanted.end(), near) == wanted.end()) wanted.push_back(near);
    }
    if (wanted.size() <= ENTRIES) return wanted;
    std::vector<rgb> chosen = {background};
    std::vector<long long> error(items.size());
    for (size_t i = 0; i < items.size(); i++)
        error[i] = distance2(items[i].colour, background);
    while (chosen.size() < ENTRIES) {
        rgb best;
        long long best_gain = 0;
        for (const rgb &candidate : wanted) {
            if (std::find(chosen.begin(), chosen.end(), candidate) != chosen.end()) continue;
            long long gain = 0;
            for (size_t i = 0; i < items.size(); i++) {
                long long e = distance2(items[i].colour, candidate);
                if (e < error[i]) gain += (error[i] - e) * items[i].pixels;
            }
            if (gain > best_gain) best = candidate, best_gain = gain;
        }
        if (best_gain == 0) break;
        chosen.push_back(best);
        for (size_t i = 0; i < items.size(); i++)
            error[i] = std::min<long long>(error[i], distance2(items[i].colour, best));
    }
    return chosen;
}

size_t nearest_of(const std::vector<rgb> &entries, const rgb &c) {
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); i++)
        if (distance2(entries[i], c) < distance2(entries[best], c)) best = i;
    return best;
}

// The hue of a colour as a vector: what is left of it when its grey, the mean of its channels,
// is taken away. Its length is the colour's chroma, its direction the hue.
void hue_of(const double c[3], double h[3]) {
    double mean = (c[0] + c[1] + c[2]) / 3;
    for (int k = 0; k < 3; k++)
        h[k] = c[k] - mean;
}

// Whether `c` keeps the hue of `m`: it is grey, or both have a hue and the two lie within
// 25 degrees of each other.
bool keeps_hue(const double m[3], const rgb &c) {
    double cc[3] = {(double)c.r, (double)c.g, (double)c.b}, hm[3], hc[3];
    hue_of(m, hm);
    hue_of(cc, hc);
    double dot = 0, lm = 0, lc = 0;
    for (int k = 0; k < 3; k++) {
        dot += hm[k] * hc[k];
        lm += hm[k] * hm[k];
        lc += hc[k] * hc[k];
    }
    if (lc < 1) return true;
    return lm >= GREY_CHROMA * GREY_CHROMA && dot >= std::cos(25 * M_PI / 180) * std::sqrt(lm * lc);
}

// Whether `c` is a step of a spread whose part has its centre at `m` and takes `entry` now:
// in each channel the entry's level or, where the centre leans away from it, the next level
// that way; and the hue of the centre, or grey. So a red-to-blue ramp gets more purples and no
// pinks, a grey ramp no tinted steps, a yellow one no greens.
bool step_of_spread(const double m[3], const rgb &entry, const rgb &c) {
    const uint8_t from[3] = {entry.r, entry.g, entry.b}, to[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; k++) {
        double lean = m[k] - from[k];
        int step = (int)to[k] - from[k];
        bool next =
            std::abs(step) == level_value(1) && std::abs(lean) >= LEAN && (step > 0) == (lean > 0);
        if (step != 0 && !next) return false;
        // Two channels that go together (the red and green of a yellow) stay together.
        int j = (k + 1) % 3;
        if (from[j] == from[k] && std::abs(m[j] - m[k]) < LEAN && to[j] != to[k]) return false;
    }
    return keeps_hue(m, c);
}

// Splits `groups[at]` by `k`, the part that moves taking the free showable colour that suits it
// best (for half a spread, only a step of it). In the background's group the part nearer the
// background keeps entry 0, for that is what the screen shows around the picture. False when
// the group stays whole: no free colour is a step of the spread.
bool split_group(std::vector<group> &groups, size_t at, const cut &k) {
    const rgb entry = groups[at].entry;
    auto best_free = [&](const centre &m, rgb &best) {
        double least = -1;
        for (const rgb &c : showable_colours()) {
            bool taken = false;
            for (const group &g : groups)
                taken = taken || g.entry == c;
            if (taken || (!k.apart && !step_of_spread(m.c, entry, c))) continue;
            double d = hue_distance2(m.c, c);
            if (least < 0 || d < least) best = c, least = d;
        }
        return least >= 0;
    };
    rgb fa, fb;
    bool a_moves = best_free(k.ma, fa), b_moves = best_free(k.mb, fb);
    double a_keeps =
        k.ma.pixels * hue_distance2(k.ma.c, entry) + k.mb.pixels * hue_distance2(k.mb.c, fb);
    double b_keeps =
        k.mb.pixels * hue_distance2(k.mb.c, entry) + k.ma.pixels * hue_distance2(k.ma.c, fa);
    bool keep_a = at == 0                ? distance2(k.ma.c, entry) <= distance2(k.mb.c, entry)
                  : !a_moves || !b_moves ? b_moves
                                         : a_keeps <= b_keeps;
    if (!(keep_a ? b_moves : a_moves)) return false;
    groups[at].members = keep_a ? k.a : k.b;
    groups.push_back({keep_a ? k.b : k.a, keep_a ? fb : fa});
    return true;
}

} // namespace

logo_palette choose_palette(const std::map<rgb, long> &colours, const rgb &background) {
    std::vector<item> items;
    for (const auto &[colour, pixels] : colours)
        items.push_back({colour, pixels});

    // The showable colours, and each colour of the picture with the nearest of them.
    std::vector<rgb> first = first_entries(items, background);
    std::vector<group> groups(first.size());
    for (size_t i = 0; i < first.size(); i++)
        groups[i].entry = first[i];
    std::map<rgb, std::vector<size_t>> nearest; // the picture's colours by their own showable
    for (size_t i = 0; i < items.size(); i++) {
        groups[nearest_of(first, items[i].colour)].members.push_back(i);
        nearest[nearest_showable(items[i].colour)].push_back(i);
    }

    logo_palette result;
    // Showable colours left without an entry: their colours share the nearest entry.
    for (const auto &[near, members] : nearest) {
        if (std::find(first.begin(), first.end(), near) != first.end()) continue;
        rgb colour = most_common(items, members);
        size_t to = nearest_of(first, colour);
        palette_merge m;
        m.colour = colour;
        m.shown = first[to];
        m.background = to == 0;
        auto own = nearest.find(first[to]);
        m.with = own == nearest.end() ? first[to] : most_common(items, own->second);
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
        if (!split_group(groups, best, cuts[best])) {
            cuts[best].wanted = false;
            continue;
        }
        cuts[best] = cut_of(items, groups[best]);
        cuts.push_back(cut_of(items, groups.back()));
    }
    // Colours that stand apart and still share an entry.
    for (size_t i = 0; i < groups.size(); i++) {
        const cut &k = cuts[i];
        if (!k.wanted || !k.apart) continue;
        bool a_less = k.ma.pixels < k.mb.pixels;
        palette_merge m;
        m.colour = most_common(items, a_less ? k.a : k.b);
        m.with = most_common(items, a_less ? k.b : k.a);
        m.shown = groups[i].entry;
        m.pixels = a_less ? k.ma.pixels : k.mb.pixels;
        m.background = i == 0;
        result.merges.push_back(m);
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

std::vector<uint8_t> dithered_entries(const std::vector<rgb> &pixels, int width, int height,
                                      const std::vector<rgb> &entries) {
    std::vector<uint8_t> out(pixels.size());
    // The error carried to this row and the next, three channels a pixel, one pixel of margin
    // on either side.
    std::vector<int> here((size_t)(width + 2) * 3, 0), next((size_t)(width + 2) * 3, 0);
    for (int y = 0; y < height; y++) {
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < width; x++) {
            const rgb &p = pixels[(size_t)y * width + x];
            int *carried = &here[(size_t)(x + 1) * 3];
            int want[3] = {p.r + carried[0] / 16, p.g + carried[1] / 16, p.b + carried[2] / 16};
            rgb target;
            target.r = (uint8_t)std::clamp(want[0], 0, 255);
            target.g = (uint8_t)std::clamp(want[1], 0, 255);
            target.b = (uint8_t)std::clamp(want[2], 0, 255);
            size_t e = nearest_of(entries, target);
            out[(size_t)y * width + x] = (uint8_t)e;
            int error[3] = {target.r - entries[e].r, target.g - entries[e].g,
                            target.b - entries[e].b};
            for (int k = 0; k < 3; k++) {
                here[(size_t)(x + 2) * 3 + k] += 7 * error[k];
                next[(size_t)x * 3 + k] += 3 * error[k];
                next[(size_t)(x + 1) * 3 + k] += 5 * error[k];
                next[(size_t)(x + 2) * 3 + k] += error[k];
            }
        }
        std::swap(here, next);
    }
    return out;
}

// The choice of the logo's 16 palette entries among the 64 colours that the screen shows, and
// of the entry that each colour of the picture takes. Near means near as a person sees it
// (seen_distance: a change of hue counts three times a change of lightness).
//
// Every colour of the picture starts at the showable colour nearest to it, so that a picture in
// at most 16 showable colours comes through exactly, small noise changes nothing and a ramp
// takes the showable colours along its way in its own hue. When the picture needs more than 16
// showable colours, the entries go to the background and to those that take the most off the
// summed distance, and the rest take the nearest entry. While entries are free, a group of
// colours that share an entry is cut in two (2-means) where that parts two flat colours that
// stand apart (grey 808080h and silver C0C0C0h, which both lie nearest to AAAAAAh, or a dark
// disc on a black background): one part takes the free showable colour nearest to it. Flat
// colours that still share an entry when none is free are the merges, which are reported; so
// are showable colours left without an entry.
#pragma once
#include <map>
#include <vector>

#include "screen_colours.h"

struct palette_merge {
    rgb colour; // a colour of the picture, its most common one where it stands for a group
    rgb with;   // the colour whose entry it shares
    rgb shown;  // what the screen shows for both
    long pixels = 0;
    bool background = false; // the shared entry is entry 0, the background
};

struct logo_palette {
    std::vector<rgb> entries;          // shown colours: entry 0 the background, then by use
    std::map<rgb, uint8_t> entry_of;   // every colour of the picture: its entry
    std::vector<palette_merge> merges; // the most pixels first
};

// `colours`: the picture's colours (over the background where they were transparent) and their
// pixels; `background` is a showable colour.
logo_palette choose_palette(const std::map<rgb, long> &colours, const rgb &background);

// Floyd-Steinberg error diffusion: the entry of each pixel, rows from the top. `pixels` are the
// picture's colours, `palette` as choose_palette gave it for them. Each pixel takes one of the
// entries that lie around its own colour (in each channel the level at or below it or the one at
// or above it), so that a flat area keeps its hue; without one, the entry it takes undithered.
// Free entries first go to the showable colours that the picture would show most when dithered,
// so that a texture whose colours all lie nearest to one showable colour keeps its grain;
// those that no pixel takes are dropped again.
std::vector<uint8_t> dithered_entries(const std::vector<rgb> &pixels, int width, int height,
                                      logo_palette &palette);

// Wood and cloth textures. Wood is a flat-sawn plank with its grain along x: growth rings of a
// log whose axis runs just under the surface, cut at a slight slant so the rings open into
// arches, with fine streaks, pores and slow changes of colour. The cloth is fine fibres over
// soft mottling, quiet enough to sit behind text.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/artgen.h"

namespace {

struct Species {
    const char* name;
    unsigned early; // the light wood of a ring
    unsigned late;  // the dark band that ends a ring
    float rings;    // rings across the plank's width
    float contrast; // how dark the late band gets, 0..1
    float pores;    // strength of the pore dashes
    float streaks;  // strength of the fine streaks
    uint32_t seed;
};

const Species kSpecies[] = {
    {"walnut", 0x6b4529, 0x3a2314, 34.0f, 0.7f, 0.35f, 0.30f, 11},
    {"oak", 0xcf9f62, 0x9a6a3a, 44.0f, 0.7f, 0.45f, 0.22f, 23},
    {"greywood", 0x8c8478, 0x5b534a, 38.0f, 0.5f, 0.30f, 0.30f, 37},
    {"ash", 0xe2cfae, 0xb59c78, 40.0f, 0.6f, 0.30f, 0.18f, 41},
    {"cherry", 0xb8714a, 0x84462a, 50.0f, 0.5f, 0.15f, 0.20f, 53},
    {"maple", 0xe6c48f, 0xc49a62, 56.0f, 0.45f, 0.10f, 0.15f, 67},
};

const Species* find_species(const char* name) {
    for (const Species& s : kSpecies) {
        if (std::strcmp(s.name, name) == 0) return &s;
    }
    return nullptr;
}

uint8_t to_byte(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

Rgb wood_at(const Species& s, float x, float y) {
    const uint32_t seed = s.seed;
    // The log's axis wanders across the plank; it lies a little below the surface and rises
    // along the plank, which opens the rings into arches.
    const float phase = static_cast<float>(seed % 7);
    const float axis = 0.5f + 0.22f * fbm2(x * 0.5f + phase, 0.3f, 2, seed + 1);
    const float depth = 0.03f + 0.2f * (0.5f + 0.5f * std::sin(x * 2.6f + phase));
    const float across = (y - axis) * (1.0f + 0.08f * fbm2(x * 1.2f, y * 1.5f, 2, seed + 2));
    float ring = std::sqrt(across * across + depth * depth) * s.rings;
    ring += 0.18f * fbm2(x * 1.6f, y * 4.0f, 3, seed + 3);
    const float whole = std::floor(ring);
    const float f = ring - whole;
    // Each ring grew in its own year: a little lighter or darker than its neighbours.
    const float year = noise2(whole * 0.37f, 0.5f, seed + 7);
    const float band = smoothstep(0.62f, 0.9f, f) * (1.0f - smoothstep(0.93f, 1.0f, f));
    Rgb c = mix(hex(s.early), hex(s.late), band * s.contrast * (0.8f + 0.3f * year));
    float shade = 1.0f + 0.04f * year;
    shade += 0.06f * fbm2(x * 1.7f, y * 1.7f, 2, seed + 4);
    shade += s.streaks * 0.3f * fbm2(x * 3.0f, y * 220.0f, 2, seed + 5);
    const float pore = noise2(x * 90.0f, y * 1100.0f, seed + 6);
    if (pore > 0.35f) shade -= s.pores * 0.5f * (pore - 0.35f);
    return {c.r * shade, c.g * shade, c.b * shade};
}

} // namespace

// wood SPECIES SIZE OUT.png: a square plank texture, grain along x.
int artgen_wood(int argc, char** argv) {
    if (argc != 4) return 2;
    const Species* s = find_species(argv[1]);
    const int size = std::atoi(argv[2]);
    if (!s || size < 16 || size > 8192) return 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const float inv = 1.0f / static_cast<float>(size);
    for (int py = 0; py < size; py++) {
        for (int px = 0; px < size; px++) {
            const Rgb c = wood_at(*s, (px + 0.5f) * inv, (py + 0.5f) * inv);
            uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            out[0] = to_byte(c.r);
            out[1] = to_byte(c.g);
            out[2] = to_byte(c.b);
            out[3] = 255;
        }
    }
    return write_rgba_png(argv[3], size, size, pixels.data()) ? 0 : 1;
}

// felt W H OUT.png: the table's cloth, dark olive green.
int artgen_felt(int argc, char** argv) {
    if (argc != 4) return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width < 16 || height < 16 || width > 8192 || height > 8192) return 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const Rgb base = hex(0x232a1e);
    const float inv = 1.0f / static_cast<float>(height);
    for (int py = 0; py < height; py++) {
        for (int px = 0; px < width; px++) {
            const float x = (px + 0.5f) * inv;
            const float y = (py + 0.5f) * inv;
            float shade = 1.0f + 0.05f * fbm2(x * 3.0f, y * 3.0f, 3, 71);
            // Fibres: short strokes in two crossing directions, at pixel scale.
            shade += 0.035f * noise2(x * 900.0f + y * 300.0f, y * 900.0f - x * 300.0f, 72);
            shade += 0.025f * noise2(x * 1400.0f, y * 1400.0f, 73);
            uint8_t* out = &pixels[(static_cast<size_t>(py) * width + px) * 4];
            out[0] = to_byte(base.r * shade);
            out[1] = to_byte(base.g * shade);
            out[2] = to_byte(base.b * shade);
            out[3] = 255;
        }
    }
    return write_rgba_png(argv[3], width, height, pixels.data()) ? 0 : 1;
}

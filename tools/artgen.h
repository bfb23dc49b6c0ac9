// Shared parts of the art generator: noise, colours, writing PNG and SVG files.
#pragma once

#include <cstdint>
#include <cstdio>

struct Rgb {
    float r, g, b; // 0..1, sRGB
};

// Gradient noise in -1..1 (roughly), repeating every 256 units; seed picks the pattern.
float noise2(float x, float y, uint32_t seed);
// Sum of octaves of noise2, each at twice the frequency and half the weight.
float fbm2(float x, float y, int octaves, uint32_t seed);
float smoothstep(float edge0, float edge1, float x);
Rgb mix(Rgb a, Rgb b, float t);
Rgb hex(unsigned value);

// Writes width x height straight RGBA pixels as a PNG; 1 on success, else a message on stderr.
int write_rgba_png(const char* path, int width, int height, const uint8_t* pixels);

// Commands of quillmarsh-artgen; argv[0] is the command's name. Each returns the exit status.
int artgen_wood(int argc, char** argv);
int artgen_felt(int argc, char** argv);
int artgen_board(int argc, char** argv);
int artgen_table(int argc, char** argv);
int artgen_piece(int argc, char** argv);
int artgen_icon(int argc, char** argv);
int artgen_cache(int argc, char** argv);

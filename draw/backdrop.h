// The still part of a screen (the table, a board with its shadow, the frames of the panels),
// drawn once into a picture the size of the window's pixels and copied whole into each frame
// until what it shows changes. Main thread only.
//
//     if (begin_backdrop(renderer, key)) { ...draw the still part... }
//     end_backdrop(renderer);
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

// What a backdrop shows: two equal keys must draw the same picture. Fields a screen does not
// need stay zero.
struct BackdropKey {
    int32_t screen;
    int32_t variant;
    uint32_t marks[2];       // colours that come and go, such as the panels' highlights
    int32_t settings;        // the settings it depends on
    const void* pictures[2]; // the art drawn into it, so that a picture loaded later shows
    uint64_t contents;       // what a screen's own still part shows, such as its list's lines
};

// 1 when the caller must draw the backdrop now. The drawing goes into the kept picture, or
// straight to the screen where the renderer cannot draw into a texture or is drawing into one
// of the caller's. end_backdrop always follows.
int begin_backdrop(SDL_Renderer* renderer, const BackdropKey& key);
// Puts the kept picture on the screen, unless the backdrop was drawn there directly.
void end_backdrop(SDL_Renderer* renderer);
// Forgets the kept picture: the next frame draws it afresh. For art that is replaced and for
// renderers that lose their textures.
void invalidate_backdrop();

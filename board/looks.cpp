#include "board/looks.h"

#include <cstdio>

#include "app/app.h"
#include "draw/png.h"

const PieceKindInfo piece_kind_table[kKindCount] = {
    {"fox",
     "Fox",
     {"Red fox", "Arctic fox", "Silver fox", "Desert fox"},
     {rgba(222, 96, 40), rgba(190, 214, 236), rgba(120, 126, 140), rgba(232, 186, 96)}},
    {"goose",
     "Geese",
     {"White geese", "Greylag geese", "Canada geese", "Goslings"},
     {rgba(240, 240, 232), rgba(166, 148, 130), rgba(112, 92, 74), rgba(248, 210, 70)}},
    {"officer",
     "Officers",
     {"Blue officers", "Scarlet officers", "Green officers", "Black officers"},
     {rgba(52, 92, 190), rgba(200, 44, 44), rgba(44, 116, 70), rgba(96, 98, 110)}},
    {"soldier",
     "Soldiers",
     {"Redcoats", "Sky blue soldiers", "White soldiers", "Yellow soldiers"},
     {rgba(206, 52, 48), rgba(120, 178, 226), rgba(236, 234, 226), rgba(226, 178, 50)}},
};

namespace {

struct ArtState {
    SDL_Texture* pieces[kKindCount][kLookCount];
    SDL_Texture* boards[kVariantCount][2]; // large, small
    SDL_Texture* table;
};

ArtState art;

int clamp_kind(int32_t kind) {
    return kind >= 0 && kind < kKindCount ? kind : 0;
}

int clamp_look(int32_t look) {
    return look >= 0 && look < kLookCount ? look : 0;
}

constexpr int kMaxPictures = 16;

struct Picture {
    char path[1100];
    char error[256];
    SDL_Surface* image;
    int opaque;                     // every pixel fully opaque
    SDL_PixelFormat texture_format; // the renderer's; the decoder converts to it
};

// 1 when no pixel of an RGBA32 picture lets anything through.
int fully_opaque(const SDL_Surface* image) {
    for (int y = 0; y < image->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; x++) {
            if (row[4 * x + 3] != 0xff) return 0;
        }
    }
    return 1;
}

int decode_picture(void* data) {
    Picture* picture = static_cast<Picture*>(data);
    picture->image = png_load(picture->path, picture->error, sizeof picture->error);
    picture->opaque = picture->image && fully_opaque(picture->image);
    // Converted here, the texture is a plain copy on the main thread.
    if (picture->image && picture->texture_format != SDL_PIXELFORMAT_UNKNOWN &&
        picture->image->format != picture->texture_format) {
        SDL_Surface* converted = SDL_ConvertSurface(picture->image, picture->texture_format);
        if (converted) {
            SDL_DestroySurface(picture->image);
            picture->image = converted;
        }
    }
    return 0;
}

// The first texture format with alpha that the renderer offers, the one it would convert a
// picture to; unknown when it names none.
SDL_PixelFormat texture_format_with_alpha(SDL_Renderer* renderer) {
    const SDL_PixelFormat* formats = static_cast<const SDL_PixelFormat*>(SDL_GetPointerProperty(
        SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
    for (int i = 0; formats && formats[i] != SDL_PIXELFORMAT_UNKNOWN; i++) {
        if (SDL_ISPIXELFORMAT_ALPHA(formats[i]) && !SDL_ISPIXELFORMAT_10BIT(formats[i]) &&
            SDL_BYTESPERPIXEL(formats[i]) == 4) {
            return formats[i];
        }
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

// Decoding is most of the start-up's time, so the files are decoded side by side (on this
// thread when no other can be had); the textures are then made, and failures logged, in the
// given order here.
// Pictures that are never faded (boards, the table) and are opaque are drawn without blending.
void load_textures(SDL_Renderer* renderer, Picture* pictures, int count, int never_faded,
                   SDL_Texture** out) {
    SDL_Thread* decoders[kMaxPictures] = {};
    const SDL_PixelFormat format = texture_format_with_alpha(renderer);
    for (int i = 0; i < count; i++) {
        pictures[i].texture_format = format;
        decoders[i] = SDL_CreateThread(decode_picture, "art", &pictures[i]);
        if (!decoders[i]) decode_picture(&pictures[i]);
    }
    for (int i = 0; i < count; i++) {
        if (decoders[i]) SDL_WaitThread(decoders[i], nullptr);
    }
    for (int i = 0; i < count; i++) {
        Picture& picture = pictures[i];
        out[i] = nullptr;
        if (!picture.image) {
            SDL_Log("cannot load %s: %s (drawing a stand-in)", picture.path, picture.error);
            continue;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.image);
        SDL_DestroySurface(picture.image);
        picture.image = nullptr;
        if (!texture) {
            SDL_Log("cannot load %s: %s (drawing a stand-in)", picture.path, SDL_GetError());
            continue;
        }
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
        // Blending an opaque picture changes nothing, and costs the software renderer dearly.
        if (never_faded && picture.opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        out[i] = texture;
    }
}

// One board picture's path in a Picture.
void board_picture(Picture* picture, const char* asset_root, const char* name) {
    std::snprintf(picture->path, sizeof picture->path, "%s/assets/boards/%s.png", asset_root, name);
}

} // namespace

int32_t piece_kind_for(int32_t variant, int32_t side) {
    return variant == 2 ? side + 2 : side;
}

const char* kind_display_name(int32_t kind) {
    return piece_kind_table[clamp_kind(kind)].display_name;
}

const char* look_name(int32_t kind, int32_t look) {
    return piece_kind_table[clamp_kind(kind)].look_names[clamp_look(look)];
}

Colour look_colour(int32_t kind, int32_t look) {
    return piece_kind_table[clamp_kind(kind)].look_colours[clamp_look(look)];
}

void load_piece_art(SDL_Renderer* renderer, const char* asset_root) {
    static Picture pictures[kKindCount * kLookCount];
    for (int kind = 0; kind < kKindCount; kind++) {
        for (int look = 0; look < kLookCount; look++) {
            Picture* picture = &pictures[kind * kLookCount + look];
            std::snprintf(picture->path, sizeof picture->path, "%s/assets/pieces/%s_%d.png",
                          asset_root, piece_kind_table[kind].file_name, look + 1);
        }
    }
    load_textures(renderer, pictures, kKindCount * kLookCount, 0, &art.pieces[0][0]);
}

void unload_piece_art() {
    for (auto& kind : art.pieces) {
        for (SDL_Texture*& texture : kind) {
            if (texture) SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
}

SDL_Texture* load_board_texture(SDL_Renderer* renderer, const char* asset_root, const char* name) {
    Picture picture{};
    board_picture(&picture, asset_root, name);
    SDL_Texture* texture = nullptr;
    load_textures(renderer, &picture, 1, 1, &texture);
    return texture;
}

void load_board_art(SDL_Renderer* renderer, const char* asset_root) {
    // Large and small board of each variant in table order, then the table.
    static Picture pictures[kVariantCount * 2 + 1];
    SDL_Texture* textures[kVariantCount * 2 + 1] = {};
    for (int v = 0; v < kVariantCount; v++) {
        board_picture(&pictures[2 * v], asset_root, variant_table[v].id);
        char name[64];
        std::snprintf(name, sizeof name, "%s_small", variant_table[v].id);
        board_picture(&pictures[2 * v + 1], asset_root, name);
    }
    board_picture(&pictures[kVariantCount * 2], asset_root, "table");
    load_textures(renderer, pictures, kVariantCount * 2 + 1, 1, textures);
    for (int v = 0; v < kVariantCount; v++) {
        art.boards[v][0] = textures[2 * v];
        art.boards[v][1] = textures[2 * v + 1];
    }
    art.table = textures[kVariantCount * 2];
}

void unload_board_art() {
    for (auto& variant : art.boards) {
        for (SDL_Texture*& texture : variant) {
            if (texture) SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (art.table) SDL_DestroyTexture(art.table);
    art.table = nullptr;
}

SDL_Texture* board_texture(int32_t variant, int small) {
    if (variant < 0 || variant >= kVariantCount) return nullptr;
    return art.boards[variant][small ? 1 : 0];
}

SDL_Texture* table_texture() {
    return art.table;
}

void draw_table_background(App* app) {
    if (art.table) {
        const SDL_FRect whole{0.0f, 0.0f, kLogicalWidth, kLogicalHeight};
        SDL_RenderTexture(app->renderer, art.table, nullptr, &whole);
    } else {
        fill_rect(app->renderer, 0.0f, 0.0f, kLogicalWidth, kLogicalHeight, rgba(26, 30, 22));
    }
}

void draw_piece(SDL_Renderer* renderer, int32_t kind, int32_t look, float x, float y, float size,
                float lift, uint8_t alpha) {
    kind = clamp_kind(kind);
    look = clamp_look(look);
    const uint32_t shadow_alpha = static_cast<uint32_t>(static_cast<float>(alpha) * 0.34f);
    fill_ellipse(renderer, x + 0.04f * size, y + 0.02f * size, 0.29f * size, 0.11f * size,
                 rgba(0, 0, 0, shadow_alpha));
    const float foot = y - lift;
    SDL_Texture* picture = art.pieces[kind][look];
    if (picture) {
        float w = 0.0f;
        float h = 0.0f;
        SDL_GetTextureSize(picture, &w, &h);
        if (h <= 0.0f) return;
        float drawn_w = w * size / h;
        float drawn_h = size;
        if (drawn_w > 0.95f * size) {
            drawn_h = size * 0.95f * size / drawn_w;
            drawn_w = 0.95f * size;
        }
        SDL_SetTextureAlphaMod(picture, alpha);
        const SDL_FRect box{x - 0.5f * drawn_w, foot - 0.9f * drawn_h, drawn_w, drawn_h};
        SDL_RenderTexture(renderer, picture, nullptr, &box);
        return;
    }
    const float cy = foot - 0.2f * size;
    fill_ellipse(renderer, x, cy, 0.4f * size, 0.4f * size, rgba(20, 14, 10, alpha));
    const Colour colour = look_colour(kind, look);
    fill_ellipse(renderer, x, cy, 0.36f * size, 0.36f * size,
                 (colour & 0x00ffffffu) | (static_cast<uint32_t>(alpha) << 24));
}

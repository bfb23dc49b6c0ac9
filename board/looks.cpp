#include "board/looks.h"

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "board/variants.h"
#include "draw/pictures.h"

// cmake/assets.cmake reads the quoted file names.
const PieceKindInfo piece_kind_table[kKindCount] = {
    {.file_name = "fox",
     .display_name = "Fox",
     .look_names = {"Red fox", "Arctic fox", "Silver fox", "Desert fox"},
     .look_colours = {rgba(222, 96, 40), rgba(190, 214, 236), rgba(120, 126, 140),
                      rgba(232, 186, 96)}},
    {.file_name = "goose",
     .display_name = "Geese",
     .look_names = {"White geese", "Greylag geese", "Canada geese", "Goslings"},
     .look_colours = {rgba(240, 240, 232), rgba(166, 148, 130), rgba(112, 92, 74),
                      rgba(248, 210, 70)}},
    {.file_name = "officer",
     .display_name = "Officers",
     .look_names = {"Blue officers", "Scarlet officers", "Green officers", "Black officers"},
     .look_colours = {rgba(52, 92, 190), rgba(200, 44, 44), rgba(44, 116, 70), rgba(96, 98, 110)}},
    {.file_name = "soldier",
     .display_name = "Soldiers",
     .look_names = {"Redcoats", "Sky blue soldiers", "White soldiers", "Yellow soldiers"},
     .look_colours = {rgba(206, 52, 48), rgba(120, 178, 226), rgba(236, 234, 226),
                      rgba(226, 178, 50)}},
};

namespace {

// The large board of each variant comes at two sizes; which one is drawn follows the window.
enum BoardSize : int { board_1040 = 0, board_2048 = 1 };

// Picture slots (-1 for a picture that is not there). When only one size of a large board is
// there, both sizes name its slot.
struct ArtState {
    int pieces[kKindCount][kLookCount];
    int large[kVariantCount][2]; // by BoardSize
    int small[kVariantCount];
    int table;
    BoardSize size;
    int pieces_added; // the slots are taken
    int boards_added;
    int everything_ahead; // every picture is decoded ahead, else only the table
};

ArtState art = {{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
                {{-1, -1}, {-1, -1}, {-1, -1}},
                {-1, -1, -1},
                -1,
                board_1040,
                0,
                0,
                1};

// What the background decoders take first: what the first frame of any screen draws.
// The table without its picture.
constexpr Colour kPlainCloth = rgba(26, 30, 22);

constexpr int kUrgencyTable = 3;
constexpr int kUrgencyLarge = 2;
constexpr int kUrgencyPiece = 1;
constexpr int kUrgencySmall = 0;

int clamp_kind(int32_t kind) {
    return kind >= 0 && kind < kKindCount ? kind : 0;
}

int clamp_look(int32_t look) {
    return look >= 0 && look < kLookCount ? look : 0;
}

// The slot of "%s/assets/FOLDER/NAME.png", with its pixel cache; -1 when the file is not there,
// after logging it if log_missing.
int add_picture(SDL_PixelFormat format, const char* asset_root, const char* folder,
                const char* name, int never_faded, int urgency, int log_missing) {
    char path[1100];
    char cache[1100];
    std::snprintf(path, sizeof path, "%s/assets/%s/%s.png", asset_root, folder, name);
    std::snprintf(cache, sizeof cache, "%s/assets/cache/%s/%s.pixels", asset_root, folder, name);
    char error[256];
    const int slot = picture_add(path, cache, format, never_faded, urgency, error, sizeof error);
    if (slot < 0 && log_missing) SDL_Log("cannot load %s: %s (drawing a stand-in)", path, error);
    return slot;
}

// The board size a window of this many pixels needs: the play screen's board is 1040 logical
// pixels, so the 1040 px picture serves until the letterboxed logical screen is scaled up, which
// takes more pixels than it has both across and down.
BoardSize size_for(int pixel_width, int pixel_height) {
    return pixel_width > kLogicalWidth && pixel_height > kLogicalHeight ? board_2048 : board_1040;
}

void remove_slot(int* slot) {
    picture_remove(*slot);
    *slot = -1;
}

void prefetch_ahead(int slot) {
    if (art.everything_ahead) picture_prefetch(slot);
}

// The slots of the 16 piece pictures, missing files logged in table order.
void add_pieces(SDL_PixelFormat format, const char* asset_root) {
    for (int kind = 0; kind < kKindCount; kind++) {
        for (int look = 0; look < kLookCount; look++) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%d", piece_kind_table[kind].file_name, look + 1);
            const int slot = add_picture(format, asset_root, "pieces", name, 0, kUrgencyPiece, 1);
            art.pieces[kind][look] = slot;
            prefetch_ahead(slot);
        }
    }
    art.pieces_added = 1;
}

// The slots of the board pictures, by variant large and then small, then the table.
void add_boards(SDL_PixelFormat format, const char* asset_root) {
    for (int v = 0; v < kVariantCount; v++) {
        const char* id = variant_table[v].id;
        char name[64];
        std::snprintf(name, sizeof name, "%s_1040", id);
        // The picture of one size is not logged: the other one stands in for it.
        int* large = art.large[v];
        large[board_1040] = add_picture(format, asset_root, "boards", name, 1, kUrgencyLarge, 0);
        large[board_2048] =
            add_picture(format, asset_root, "boards", id, 1, kUrgencyLarge, large[board_1040] < 0);
        if (large[board_1040] < 0) large[board_1040] = large[board_2048];
        if (large[board_2048] < 0) large[board_2048] = large[board_1040];
        prefetch_ahead(large[art.size]);
        std::snprintf(name, sizeof name, "%s_small", id);
        art.small[v] = add_picture(format, asset_root, "boards", name, 1, kUrgencySmall, 1);
        prefetch_ahead(art.small[v]);
    }
    art.table = add_picture(format, asset_root, "boards", "table", 1, kUrgencyTable, 1);
    // Every screen draws it first.
    picture_prefetch(art.table);
    art.boards_added = 1;
}

// Once both kinds of art are gone, the renderer may go, and the next start decodes everything
// ahead again.
void forget_art_start() {
    if (art.pieces_added || art.boards_added) return;
    art.everything_ahead = 1;
    set_picture_renderer(nullptr);
}

} // namespace

int32_t piece_kind_for(int32_t variant, int32_t side) {
    return variant_row(variant).kinds[side == kFlock ? kFlock : kHunter];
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

void begin_loading_art(const char* asset_root, int everything) {
    art.everything_ahead = everything;
    const SDL_PixelFormat format = picture_format(nullptr);
    if (!art.pieces_added) add_pieces(format, asset_root);
    if (!art.boards_added) add_boards(format, asset_root);
}

void prefetch_variant_art(int32_t variant) {
    const int32_t v = known_variant(variant);
    picture_prefetch(art.large[v][art.size]);
    for (int32_t side = 0; side < 2; side++)
        picture_prefetch(art.pieces[piece_kind_for(v, side)][0]);
}

void load_piece_art(SDL_Renderer* renderer, const char* asset_root) {
    set_picture_renderer(renderer);
    if (!art.pieces_added) add_pieces(picture_format(renderer), asset_root);
}

void unload_piece_art() {
    // No decoder may still be writing into a picture that goes.
    pictures_stop();
    for (auto& kind : art.pieces) {
        for (int& slot : kind) remove_slot(&slot);
    }
    art.pieces_added = 0;
    forget_art_start();
}

SDL_Texture* load_board_texture(SDL_Renderer* renderer, const char* asset_root, const char* name) {
    char path[1100];
    char cache[1100];
    std::snprintf(path, sizeof path, "%s/assets/boards/%s.png", asset_root, name);
    std::snprintf(cache, sizeof cache, "%s/assets/cache/boards/%s.pixels", asset_root, name);
    return load_picture_texture(renderer, path, cache, 1);
}

void load_board_art(SDL_Renderer* renderer, const char* asset_root) {
    set_picture_renderer(renderer);
    int w = 0;
    int h = 0;
    const bool sized = SDL_GetRenderOutputSize(renderer, &w, &h);
    // Taking the slots here, the boards are asked for at the size this renderer draws: the other
    // size would be decoded for nothing, and would race the one needed to the first frame.
    if (!art.boards_added) {
        if (sized) art.size = size_for(w, h);
        add_boards(picture_format(renderer), asset_root);
    }
    if (sized) fit_board_art(w, h);
}

void unload_board_art() {
    pictures_stop();
    for (int v = 0; v < kVariantCount; v++) {
        if (art.large[v][board_2048] == art.large[v][board_1040]) art.large[v][board_2048] = -1;
        remove_slot(&art.large[v][board_1040]);
        remove_slot(&art.large[v][board_2048]);
        remove_slot(&art.small[v]);
    }
    remove_slot(&art.table);
    art.boards_added = 0;
    art.size = board_1040;
    forget_art_start();
}

void fit_board_art(int pixel_width, int pixel_height) {
    const BoardSize size = size_for(pixel_width, pixel_height);
    if (size == art.size) return;
    art.size = size;
    for (auto& large : art.large) prefetch_ahead(large[size]);
}

void update_art() {
    pictures_adopt();
    // A board of the size no longer needed goes once the one of the size needed is there.
    for (auto& large : art.large) {
        const int wanted = large[art.size];
        const int other = large[1 - art.size];
        if (other != wanted && picture_held(other) && picture_held(wanted)) picture_release(other);
    }
}

SDL_Texture* board_texture(int32_t variant, int small) {
    if (variant < 0 || variant >= kVariantCount) return nullptr;
    if (small) return picture_texture(art.small[variant]);
    const int wanted = art.large[variant][art.size];
    const int other = art.large[variant][1 - art.size];
    // Until the size needed is decoded, the other size, if it is at hand, is drawn instead of
    // waiting; otherwise the frame waits for the size needed.
    if (art.everything_ahead && other != wanted && !picture_at_hand(wanted) &&
        picture_held(other)) {
        return picture_texture(other);
    }
    SDL_Texture* texture = picture_texture(wanted);
    return texture ? texture : picture_texture(other);
}

SDL_Texture* table_texture() {
    return picture_texture(art.table);
}

void draw_table_background(App* app) {
    if (SDL_Texture* table = table_texture()) {
        const SDL_FRect whole{0.0f, 0.0f, kLogicalWidth, kLogicalHeight};
        SDL_RenderTexture(app->renderer, table, nullptr, &whole);
    } else {
        fill_rect(app->renderer, 0.0f, 0.0f, kLogicalWidth, kLogicalHeight, kPlainCloth);
    }
}

void draw_letterbox_cloth(SDL_Renderer* renderer) {
    int logical_w = 0;
    int logical_h = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    SDL_GetRenderLogicalPresentation(renderer, &logical_w, &logical_h, &mode);
    SDL_FRect inner{};
    int w = 0;
    int h = 0;
    if (mode != SDL_LOGICAL_PRESENTATION_LETTERBOX ||
        !SDL_GetRenderLogicalPresentationRect(renderer, &inner) || inner.w <= 0.0f ||
        inner.h <= 0.0f || !SDL_GetRenderOutputSize(renderer, &w, &h)) {
        return; // no bars
    }
    // A pixel the picture covers only in part belongs to the bar: the picture's edge is the
    // same cloth, and half of it over the black of the clear would show as a dark line.
    const float left = std::ceil(inner.x);
    const float top = std::ceil(inner.y);
    const float right = std::floor(inner.x + inner.w);
    const float bottom = std::floor(inner.y + inner.h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    if (left < 1.0f && top < 1.0f && right > fw - 1.0f && bottom > fh - 1.0f) return;

    float scale_x = 1.0f;
    float scale_y = 1.0f;
    SDL_GetRenderScale(renderer, &scale_x, &scale_y);
    // In the window's own pixels; setting the viewport passes the change on to the queue.
    SDL_SetRenderLogicalPresentation(renderer, logical_w, logical_h,
                                     SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_SetRenderScale(renderer, 1.0f, 1.0f);
    SDL_SetRenderViewport(renderer, nullptr);
    struct Bar {
        SDL_FRect rect;   // the bar
        SDL_FRect mirror; // where the mirrored cloth lies, reaching into the bar
        SDL_FlipMode flip;
    };
    const Bar bars[4] = {
        {{0.0f, 0.0f, left, fh}, {left - inner.w, inner.y, inner.w, inner.h}, SDL_FLIP_HORIZONTAL},
        {{right, 0.0f, fw - right, fh}, {right, inner.y, inner.w, inner.h}, SDL_FLIP_HORIZONTAL},
        {{0.0f, 0.0f, fw, top}, {inner.x, top - inner.h, inner.w, inner.h}, SDL_FLIP_VERTICAL},
        {{0.0f, bottom, fw, fh - bottom}, {inner.x, bottom, inner.w, inner.h}, SDL_FLIP_VERTICAL},
    };
    SDL_Texture* table = table_texture();
    for (const Bar& bar : bars) {
        if (bar.rect.w < 1.0f || bar.rect.h < 1.0f) continue;
        if (table) {
            const SDL_Rect clip{static_cast<int>(bar.rect.x), static_cast<int>(bar.rect.y),
                                static_cast<int>(bar.rect.w), static_cast<int>(bar.rect.h)};
            SDL_SetRenderClipRect(renderer, &clip);
            SDL_RenderTextureRotated(renderer, table, nullptr, &bar.mirror, 0.0, nullptr, bar.flip);
            SDL_SetRenderClipRect(renderer, nullptr);
        } else {
            fill_rect(renderer, bar.rect.x, bar.rect.y, bar.rect.w, bar.rect.h, kPlainCloth);
        }
    }
    SDL_SetRenderScale(renderer, scale_x, scale_y);
    SDL_SetRenderLogicalPresentation(renderer, logical_w, logical_h, mode);
    SDL_SetRenderViewport(renderer, nullptr);
}

void draw_piece(SDL_Renderer* renderer, int32_t kind, int32_t look, float x, float y, float size,
                float lift, uint8_t alpha) {
    kind = clamp_kind(kind);
    look = clamp_look(look);
    const uint32_t shadow_alpha = static_cast<uint32_t>(static_cast<float>(alpha) * 0.34f);
    fill_ellipse(renderer, x + 0.04f * size, y + 0.02f * size, 0.29f * size, 0.11f * size,
                 rgba(0, 0, 0, shadow_alpha));
    const float foot = y - lift;
    SDL_Texture* picture = picture_texture(art.pieces[kind][look]);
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

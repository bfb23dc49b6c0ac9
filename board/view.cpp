#include "board/view.h"

#include <cmath>

#include "app/app.h"
#include "board/anim_times.h"
#include "board/looks.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "rules/position.h"
#include "rules/turns.h"
#include "store/settings.h"

namespace {

constexpr float kPi = 3.14159265f;
// Signed, to compare with since().
constexpr int64_t kMoveMs = static_cast<int64_t>(kMoveAnimMs);
constexpr int64_t kTakenMs = static_cast<int64_t>(kCaptureAnimMs);

constexpr Colour kFrame = rgba(84, 56, 34);
constexpr Colour kField = rgba(70, 104, 62);
constexpr Colour kLine = rgba(236, 222, 180);
constexpr Colour kFortress = rgba(190, 60, 50);
constexpr Colour kShadowLayer = rgba(0, 0, 0, 38);
constexpr Colour kNameDisc = rgba(16, 14, 10, 205);
constexpr Colour kNameText = rgba(244, 230, 196);
constexpr Colour kLastFrom = rgba(255, 255, 255, 140);
constexpr Colour kLastTo = rgba(255, 255, 255, 170);
constexpr Colour kTakenCross = rgba(255, 120, 90, 170);
constexpr Colour kTargetRing = rgba(160, 255, 175, 240);
constexpr Colour kSelectedRing = rgba(246, 190, 80);
constexpr Colour kHoverRing = rgba(246, 240, 222);
constexpr Colour kBeatenGlow = rgba(255, 70, 40, 150);
constexpr Colour kFocusLine = rgba(255, 255, 255);
constexpr Colour kFocusShadow = rgba(0, 0, 0, 140);

bool valid_point(int32_t p) {
    return p >= 0 && p < kPointCount;
}

// Milliseconds since start, negative while start lies ahead.
int64_t since(uint64_t now, uint64_t start) {
    return static_cast<int64_t>(now - start);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The kind and look of a side's pieces in the game on the board.
void draw_side_piece(const App* app, int32_t side, float x, float y, float size, float lift,
                     uint8_t alpha) {
    const int32_t kind = piece_kind_for(app->position.variant, side);
    draw_piece(app->renderer, kind, app->play.players[side & 1].look, x, y, size, lift, alpha);
}

} // namespace

void board_point_position(const BoardPlacement& placement, Point point, float* x, float* y) {
    const BoardGeometry& g = variant_row(placement.variant).geometry;
    *x = (static_cast<float>(point_column(point)) * g.spacing + g.left) * placement.size +
         placement.x;
    *y = (static_cast<float>(point_row(point)) * g.spacing + g.top) * placement.size + placement.y;
}

float board_piece_size(const BoardPlacement& placement) {
    return variant_row(placement.variant).geometry.spacing * placement.size * 0.94f;
}

Point board_point_at(const BoardPlacement& placement, float x, float y) {
    const float d = variant_row(placement.variant).geometry.spacing * placement.size;
    const float r = 0.46f * d;
    const float a = 0.18f * d;
    for (Point p = 0; p < kPointCount; p++) {
        float px = 0.0f;
        float py = 0.0f;
        board_point_position(placement, p, &px, &py);
        if (std::fabs(x - px) < r && y > py - r - a && y < py + r - a) return p;
    }
    return -1;
}

void draw_plain_board(SDL_Renderer* renderer, const BoardPlacement& placement) {
    const int32_t variant = known_variant(placement.variant);
    const float x = placement.x;
    const float y = placement.y;
    const float size = placement.size;
    fill_round_rect(renderer, x, y, size, size, 0.02f * size, kFrame);
    fill_round_rect(renderer, x + 0.05f * size, y + 0.05f * size, 0.9f * size, 0.9f * size, 8.0f,
                    kField);
    // Directions 1..4 reach every line once, from its upper or left end.
    for (Point p = 0; p < kPointCount; p++) {
        float px = 0.0f;
        float py = 0.0f;
        board_point_position(placement, p, &px, &py);
        for (Direction d = 1; d <= 4; d++) {
            const Point q = neighbour(variant, p, d);
            if (q == -1) continue;
            float qx = 0.0f;
            float qy = 0.0f;
            board_point_position(placement, q, &qx, &qy);
            draw_thick_line(renderer, px, py, qx, qy, 0.007f * size, kLine);
        }
    }
    const bool fortress = variant_table[variant].fortress_win;
    for (Point p = 0; p < kPointCount; p++) {
        float px = 0.0f;
        float py = 0.0f;
        board_point_position(placement, p, &px, &py);
        const float radius = 0.022f * size;
        fill_ellipse(renderer, px, py, radius, radius,
                     fortress && is_fortress_point(p) ? kFortress : kLine);
    }
}

void draw_small_board(App* app, int32_t variant, float x, float y, float size) {
    SDL_Texture* picture = board_texture(variant, 1);
    if (picture) {
        const SDL_FRect box{x, y, size, size};
        SDL_RenderTexture(app->renderer, picture, nullptr, &box);
        return;
    }
    draw_plain_board(app->renderer, BoardPlacement{x, y, size, variant});
}

void draw_board_with_shadow(App* app, const BoardPlacement& placement) {
    const float x = placement.x;
    const float y = placement.y;
    const float size = placement.size;
    // The board covers the middle of every layer, within all their corners' centres (28 and
    // 32 units in from its top left, 12 and 8 from its bottom right): only the rims are filled.
    for (int n = 6; n >= 1; n--) {
        const float a = 4.0f * static_cast<float>(n);
        fill_round_rim(app->renderer, x - a + 8.0f, y - a + 12.0f, size + 2.0f * a, size + 2.0f * a,
                       a + 20.0f, kShadowLayer);
    }
    SDL_Texture* picture = board_texture(placement.variant, 0);
    if (picture) {
        const SDL_FRect box{x, y, size, size};
        SDL_RenderTexture(app->renderer, picture, nullptr, &box);
        return;
    }
    draw_plain_board(app->renderer, placement);
}

void draw_point_names(App* app, const BoardPlacement& placement) {
    if (!g_settings.coords) return;
    SDL_Renderer* renderer = app->renderer;
    const BoardGeometry& g = variant_row(placement.variant).geometry;
    for (int i = 0; i < 7; i++) {
        const float along = (static_cast<float>(i) * g.spacing + g.left) * placement.size;
        const float lx = placement.x + along;
        const float ly = placement.y + placement.size - 0.03f * placement.size;
        fill_ellipse(renderer, lx, ly, 14.0f, 14.0f, kNameDisc);
        draw_text_centered(renderer, lx, ly - 7.2f, 1.8f, kNameText, "%c", 'a' + i);
        const float nx = placement.x + 0.03f * placement.size;
        const float ny = placement.y + along;
        fill_ellipse(renderer, nx, ny, 14.0f, 14.0f, kNameDisc);
        draw_text_centered(renderer, nx, ny - 7.2f, 1.8f, kNameText, "%c", '7' - i);
    }
}

void draw_board_view(App* app, const BoardPlacement& placement) {
    draw_board_with_shadow(app, placement);
    draw_point_names(app, placement);
    draw_board_contents(app, placement);
}

int person_to_move(const App* app) {
    return app->play.game_active && app->position.winner == -1 &&
           !app->play.players[app->position.side_to_move].computer;
}

void tray_slot_position(int32_t slot, float* x, float* y) {
    *x = 72.0f + 42.0f * static_cast<float>(slot % 8);
    *y = 366.0f + 56.0f * static_cast<float>(slot / 8);
}

BackdropKey screen_backdrop_key(int32_t screen, int32_t variant) {
    BackdropKey key{};
    key.screen = screen;
    key.variant = known_variant(variant);
    key.pictures[0] = board_texture(key.variant, 0);
    key.pictures[1] = table_texture();
    key.settings = g_settings.coords;
    return key;
}

namespace {

// What the steps of one board frame share: the point positions, the piece size, the clock's
// pulse, and what the earlier steps found (the hidden and dragged points, the marks).
struct BoardScene {
    App* app;
    SDL_Renderer* renderer;
    const Position* position;
    const PlayState* play;
    float h;
    uint64_t now;
    float pulse;
    float x[kPointCount];
    float y[kPointCount];
    bool animating;
    Point anim_hidden;
    Point dragged;
    uint8_t marks[kPointCount];
    bool hover_marks;
    bool must_jump[kPointCount]; // officers that must jump, on a person's turn
    bool throbs;                 // something drawn with the pulse
};

void start_scene(BoardScene* scene, App* app, const BoardPlacement& placement) {
    scene->app = app;
    scene->renderer = app->renderer;
    scene->position = &app->position;
    scene->play = &app->play;
    scene->h = board_piece_size(placement);
    scene->now = app->now;
    scene->pulse =
        0.5f * std::sin(5.0f * (static_cast<float>(scene->now % 62832) / 1000.0f)) + 0.5f;
    for (Point p = 0; p < kPointCount; p++)
        board_point_position(placement, p, &scene->x[p], &scene->y[p]);
    const PlayState& play = *scene->play;
    const Position& position = *scene->position;

    // 3. The move animation hides its to point until it is over.
    scene->animating = play.anim_start != 0 && since(scene->now, play.anim_start) < kMoveMs &&
                       valid_point(play.anim_from) && valid_point(play.anim_to);
    scene->anim_hidden = scene->animating ? play.anim_to : -1;

    // 4. The selected piece is dragged when the button is held away from it; a press on the
    // piece itself does not pick it up yet.
    scene->dragged = -1;
    if (valid_point(play.selected) && position.points[play.selected] != empty_point &&
        app->input.held && play.hover != play.selected) {
        scene->dragged = play.selected;
    }
    for (Point p = 0; p < kPointCount; p++) scene->marks[p] = 0;
    scene->hover_marks = false;
    for (Point p = 0; p < kPointCount; p++) scene->must_jump[p] = false;
    scene->throbs = false;
}

// 5. The whole last turn stays marked until the next one begins, after End turn and at the end
// of the game too: a faint ring where its piece started (when that point is empty now), a ring
// at each landing (the one the piece is still travelling to waits), a cross on each point it
// took.
void draw_last_turn(const BoardScene& scene) {
    const Position& position = *scene.position;
    Turn turn{};
    if (!last_turn(position, &turn)) return;
    SDL_Renderer* renderer = scene.renderer;
    const float h = scene.h;
    const Point start = turn.points[0];
    if (turn.point_count > 1 && valid_point(start) && position.points[start] == empty_point) {
        draw_ring(renderer, scene.x[start], scene.y[start], 0.7f * h * 0.46f, 0.7f * h * 0.05f,
                  kLastFrom);
    }
    for (int32_t i = 1; i < turn.point_count; i++) {
        const Point p = turn.points[i];
        if (!valid_point(p) || (scene.animating && i == turn.point_count - 1)) continue;
        draw_ring(renderer, scene.x[p], scene.y[p], 0.46f * h, 0.05f * h, kLastTo);
    }
    const float arm = 0.13f * h;
    for (int32_t i = 0; i < turn.taken_count; i++) {
        const Point p = turn.taken[i];
        if (!valid_point(p)) continue;
        const float x = scene.x[p];
        const float y = scene.y[p];
        draw_thick_line(renderer, x - arm, y - arm, x + arm, y + arm, 0.035f * h, kTakenCross);
        draw_thick_line(renderer, x - arm, y + arm, x + arm, y - arm, 0.035f * h, kTakenCross);
    }
}

// 6. Marks for a person's turn: targets of the selected piece (1) and what they would take
// (2), from the legal moves only.
void draw_targets(BoardScene* scene) {
    if (!person_to_move(scene->app) || scene->animating) return;
    scene->hover_marks = true;
    const Position& position = *scene->position;
    const Point selected = scene->play->selected;
    if (!valid_point(selected)) return;
    const float h = scene->h;
    Move legal[kMaxLegalMoves];
    const int32_t count = legal_moves(position, legal);
    Move by_target[kPointCount] = {};
    bool reachable[kPointCount] = {};
    for (int32_t i = 0; i < count; i++) {
        const Point to = move_to(legal[i]);
        if (move_from(legal[i]) != selected || to == selected) continue;
        reachable[to] = true;
        by_target[to] = legal[i];
    }
    const Colour disc = rgba(60, 190, 90, static_cast<uint32_t>(60.0f * scene->pulse + 110.0f));
    for (Point t = 0; t < kPointCount; t++) {
        if (!reachable[t]) continue;
        scene->marks[t] = 1;
        const Point taken = captured_point(position, by_target[t]);
        if (valid_point(taken)) scene->marks[taken] = 2;
        if (g_settings.hints) {
            scene->throbs = true;
            fill_ellipse(scene->renderer, scene->x[t], scene->y[t], 0.24f * h, 0.24f * h, disc);
            draw_ring(scene->renderer, scene->x[t], scene->y[t], 0.66f * h * 0.46f,
                      0.66f * h * 0.07f, kTargetRing);
        }
    }
}

// 6b. A hint for this position: its piece ringed in gold, each landing of its turn in green,
// both pulsing, under whatever stands there.
void draw_hint(BoardScene* scene) {
    const Position& position = *scene->position;
    const HintMarks& hint = scene->play->hint;
    if (!hint_is_for(hint, position) || !valid_point(hint.piece)) return;
    scene->throbs = true;
    const float h = scene->h;
    const uint32_t strength = static_cast<uint32_t>(150.0f * scene->pulse + 105.0f);
    const Colour gold = rgba(255, 200, 60, strength);
    const Colour green = rgba(70, 220, 100, strength);
    draw_ring(scene->renderer, scene->x[hint.piece], scene->y[hint.piece], 0.5f * h, 0.09f * h,
              gold);
    for (int32_t i = 0; i < hint.landing_count && i < kMaxTurnPoints; i++) {
        const Point to = hint.landings[i];
        if (!valid_point(to)) continue;
        draw_ring(scene->renderer, scene->x[to], scene->y[to], 0.4f * h, 0.09f * h, green);
    }
}

// A point the selected piece cannot reach: its mark glows red once, up and down again.
void draw_refused_flash(BoardScene* scene) {
    const PlayState& play = *scene->play;
    if (!play.flash_start || !valid_point(play.flash_point)) return;
    const int64_t elapsed = since(scene->now, play.flash_start);
    if (elapsed < 0 || elapsed >= static_cast<int64_t>(kFlashMs)) return;
    scene->throbs = true;
    const float t = static_cast<float>(elapsed) / static_cast<float>(kFlashMs);
    const uint32_t alpha = static_cast<uint32_t>(235.0f * std::sin(kPi * t));
    const float r = 0.2f * scene->h;
    fill_ellipse(scene->renderer, scene->x[play.flash_point], scene->y[play.flash_point], r, r,
                 rgba(235, 50, 40, alpha));
}

// How far a piece that cannot move is shaken sideways now: three swings that die away.
float shake_offset(BoardScene* scene, Point p) {
    const PlayState& play = *scene->play;
    if (!play.shake_start || p != play.shake_point) return 0.0f;
    const int64_t elapsed = since(scene->now, play.shake_start);
    if (elapsed < 0 || elapsed >= static_cast<int64_t>(kShakeMs)) return 0.0f;
    scene->throbs = true;
    const float t = static_cast<float>(elapsed) / static_cast<float>(kShakeMs);
    return 0.07f * scene->h * std::sin(6.0f * kPi * t) * (1.0f - t);
}

// 7. The pieces, each with at most one ring under it, and the preview on a hovered target.
void draw_pieces(BoardScene* scene) {
    const App* app = scene->app;
    SDL_Renderer* renderer = scene->renderer;
    const Position& position = *scene->position;
    const PlayState& play = *scene->play;
    const float h = scene->h;
    const Colour take_ring =
        rgba(255, 80, 60, static_cast<uint32_t>(110.0f * scene->pulse + 140.0f));
    const bool flock_won = position.winner == kFlock;
    const Side to_move = position.side_to_move & 1;
    for (Point p = 0; p < kPointCount; p++) {
        const uint8_t content = position.points[p];
        const float px = scene->x[p];
        const float py = scene->y[p];
        if (content == empty_point) {
            if (p == play.hover && scene->marks[p] == 1 && scene->dragged == -1) {
                draw_side_piece(app, to_move, px, py, h, 0.0f, 140);
            }
            continue;
        }
        if (p == scene->anim_hidden || p == scene->dragged) continue;
        const float shaken_x = px + shake_offset(scene, p);
        const Side side = content == hunter_piece ? kHunter : kFlock;
        if (flock_won && side == kHunter) {
            scene->throbs = true;
            const float glow = (0.05f * scene->pulse + 0.5f) * h;
            fill_ellipse(renderer, px, py, glow, glow, kBeatenGlow);
        }
        if (scene->must_jump[p] && p != play.selected) { // once selected, its own ring says enough
            scene->throbs = true;
            const uint32_t alpha = static_cast<uint32_t>(150.0f * scene->pulse + 100.0f);
            draw_ring(renderer, px, py, 0.58f * h, 0.05f * h, rgba(246, 190, 80, alpha));
        }
        if (p == play.selected) {
            draw_ring(renderer, shaken_x, py, 0.46f * h, 0.09f * h, kSelectedRing);
        } else if (scene->hover_marks && p == play.hover && side == to_move &&
                   (position.jumping_piece == -1 || p == position.jumping_piece)) {
            draw_ring(renderer, px, py, 0.46f * h, 0.06f * h, kHoverRing);
        } else if (scene->marks[p] == 2 && g_settings.hints) {
            scene->throbs = true;
            draw_ring(renderer, px, py, 0.46f * h, 0.09f * h, take_ring);
        }
        draw_side_piece(app, side, shaken_x, py, h, 0.0f, 255);
    }
}

// 8. The taken piece waits at its point until the capture animation starts, then flies to
// its tray slot (or, in a lesson, rises and fades).
void draw_capture_flight(const BoardScene& scene) {
    const PlayState& play = *scene.play;
    if (play.capture_start == 0 || !valid_point(play.taken_point)) return;
    const int64_t elapsed = since(scene.now, play.capture_start);
    const float g = elapsed > 0 ? static_cast<float>(elapsed) : 0.0f;
    if (g >= static_cast<float>(kTakenMs)) return;
    const float h = scene.h;
    const float t = smoothstep(g, 0.0f, static_cast<float>(kTakenMs));
    const float px = scene.x[play.taken_point];
    const float py = scene.y[play.taken_point];
    if (play.lesson_mode) {
        draw_side_piece(scene.app, kFlock, px, py, h, t * h,
                        static_cast<uint8_t>((1.0f - t) * 255.0f));
        return;
    }
    const Position& position = *scene.position;
    const int32_t variant = known_variant(position.variant);
    int32_t slot = variant_table[variant].flock_count - position.flock_count - 1;
    if (slot < 0) slot = 0;
    float sx = 0.0f;
    float sy = 0.0f;
    tray_slot_position(slot, &sx, &sy);
    draw_side_piece(scene.app, kFlock, lerp(px, sx, t), lerp(py, sy, t), lerp(h, 50.0f, t),
                    70.0f * std::sin(kPi * t), 255);
}

// 9. The moving piece hops from its point to its target: high over a piece it takes, barely
// lifted for a step.
void draw_hop(const BoardScene& scene) {
    const Position& position = *scene.position;
    const PlayState& play = *scene.play;
    if (!scene.animating || position.points[play.anim_to] == empty_point) return;
    const float h = scene.h;
    const int64_t elapsed = since(scene.now, play.anim_start);
    const float t = smoothstep(static_cast<float>(elapsed), 0.0f, static_cast<float>(kMoveMs));
    const Side side = position.points[play.anim_to] == hunter_piece ? kHunter : kFlock;
    const float height = play.anim_takes ? 0.75f * h : 0.1f * h;
    draw_side_piece(scene.app, side, lerp(scene.x[play.anim_from], scene.x[play.anim_to], t),
                    lerp(scene.y[play.anim_from], scene.y[play.anim_to], t), h,
                    std::sin(kPi * t) * height, 255);
}

// The keyboard's focus, where the board takes a person's keys: four corner marks around the
// point's hit box, white on a dark edge.
void draw_focus(const BoardScene& scene, const BoardPlacement& placement) {
    const PlayState& play = *scene.play;
    if (!play.focus_shown || !scene.hover_marks || !valid_point(play.focus)) return;
    const float d = variant_row(placement.variant).geometry.spacing * placement.size;
    const float half = 0.46f * d;
    const float px = scene.x[play.focus];
    const float cy = scene.y[play.focus] - 0.18f * d;
    const float arm = 0.2f * d;
    const float width = 0.04f * d;
    for (int pass = 0; pass < 2; pass++) {
        const Colour colour = pass == 0 ? kFocusShadow : kFocusLine;
        const float w = pass == 0 ? width + 4.0f : width;
        for (int corner = 0; corner < 4; corner++) {
            const float sx = corner & 1 ? 1.0f : -1.0f;
            const float sy = corner & 2 ? 1.0f : -1.0f;
            const float x = px + sx * half;
            const float y = cy + sy * half;
            draw_thick_line(scene.renderer, x, y, x - sx * arm, y, w, colour);
            draw_thick_line(scene.renderer, x, y, x, y - sy * arm, w, colour);
        }
    }
}

// 10. The dragged piece, picked up and a little larger, its body under the pointer.
void draw_dragged_piece(const BoardScene& scene) {
    if (scene.dragged == -1) return;
    const App* app = scene.app;
    const float h = scene.h;
    draw_side_piece(app, scene.position->side_to_move & 1, app->input.mouse_x,
                    app->input.mouse_y + 0.35f * h, 1.08f * h, 0.12f * h, 255);
}

} // namespace

void draw_board_contents(App* app, const BoardPlacement& placement) {
    BoardScene scene;
    start_scene(&scene, app, placement);
    draw_last_turn(scene);
    draw_targets(&scene);
    draw_hint(&scene);
    draw_refused_flash(&scene);
    if (scene.hover_marks) forced_jumpers(app->position, scene.must_jump);
    draw_pieces(&scene);
    draw_capture_flight(scene);
    draw_hop(scene);
    draw_focus(scene, placement);
    draw_dragged_piece(scene);
    if (scene.throbs) redraw_next(app);
}

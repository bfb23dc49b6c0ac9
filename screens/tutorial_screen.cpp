/*
 * Runs the lessons on the same position and play state as a real game, which is therefore set
 * aside on entry and put back on leaving. start_tutorial stores it and calls start_lesson, which
 * loads a position. From then on a call of tutorial_screen judges a finished move, lets the
 * learner or Show me move, draws the panels and, last of all, starts a lesson chosen in that
 * frame. The tutorial variable carries the lesson, its result and the try count from one call to
 * the next. The text helpers at the end wrap and draw the left panel's words.
 */
#include "screens/tutorial_screen.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/sound.h"
#include "board/looks.h"
#include "board/variants.h"
#include "board/view.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/utf8.h"
#include "draw/widgets.h"
#include "play/anim.h"
#include "play/feedback.h"
#include "play/turn.h"
#include "play/worker.h"

namespace {

constexpr Colour kSuccess = rgba(140, 235, 145);
constexpr Colour kOrange = rgba(255, 160, 120);
// How long a missed move stays on the board before follow_choice starts the lesson again.
constexpr uint64_t kRetryMs = 1500;

// The text runs from 54 to 54 + 332 = 386, which leaves 24 on either side inside the left panel
// (30 to 410).
constexpr float kWrapX = 54.0f;
constexpr float kWrapScale = 2.1f;
constexpr float kWrapWidth = 332.0f;
constexpr size_t kWordBytes = 60;

constexpr float kButtonY = 990.0f;
constexpr float kButtonW = 182.0f;
constexpr float kButtonH = 64.0f;

// Result is 0 while the lesson is open, 1 when solved and -1 when missed. The kept_ fields hold
// the player's own game and mean something only while play.lesson_mode is set.
TutorialState tutorial;

// The done flag of a lesson slot, or nullptr outside the table.
int32_t* done_flag(int32_t variant, int32_t lesson) {
    if (variant < 0 || variant >= kVariantCount || lesson < 0 || lesson >= kLessonSlots) {
        return nullptr;
    }
    return &tutorial.done[variant][lesson];
}

// Two strokes make the mark. The callers begin the second one unit to the left of the first one's
// end, so the strokes overlap at the corner.
void draw_check(SDL_Renderer* r, float x1, float y1, float x2, float y2, float x3, float y3,
                float x4, float y4) {
    draw_thick_line(r, x1, y1, x2, y2, 4.0f, kSuccess);
    draw_thick_line(r, x3, y3, x4, y4, 4.0f, kSuccess);
}

// Red around a standing piece, gold on an empty target (never in a take lesson, where an empty
// ring point is a piece already taken).
void draw_rings(App* app, const BoardPlacement& placement, const Lesson& lesson) {
    const float d = board_piece_size(placement);
    // The time wraps at 62.832 seconds, where the angle is 5 x 62.832 = 314.16, or 50 whole turns,
    // so the pulse does not jump. Wrapping also keeps the number small enough for a float to hold
    // the milliseconds.
    const float wave = std::sin(5.0f * (static_cast<float>(app->now % 62832) / 1000.0f));
    // The wave from -1 to 1 becomes an alpha from 160 to 255, so the rings pulse but do not fade
    // out.
    const uint32_t alpha = static_cast<uint32_t>((0.5f * wave + 0.5f) * 95.0f + 160.0f);
    for (int32_t i = 0; i < tutorial.ring_count; i++) {
        const Point p = tutorial.rings[i];
        if (p < 0 || p >= kPointCount) continue;
        float px = 0.0f;
        float py = 0.0f;
        board_point_position(placement, p, &px, &py);
        if (app->position.points[p] != empty_point) {
            draw_ring(app->renderer, px, py - 0.28f * d, 0.6f * d, 0.07f * d,
                      rgba(255, 70, 50, alpha));
            // Another frame is asked for only when a ring was really drawn; a board without rings
            // needs no steady redrawing for them.
            redraw_next(app);
        } else if (lesson.goal != goal_take) {
            draw_ring(app->renderer, px, py, 0.42f * d, 0.07f * d, rgba(255, 214, 90, alpha));
            redraw_next(app);
        }
    }
}

// The game set aside when the tutorial was entered goes back; the screen follows.
void leave_tutorial(App* app, int32_t screen) {
    PlayState* play = &app->play;
    app->position = tutorial.kept_position;
    play->players[0] = tutorial.kept_players[0];
    play->players[1] = tutorial.kept_players[1];
    play->game_active = tutorial.kept_game_active;
    play->lesson_mode = 0;
    play->capture_start = 0;
    play->anim_start = 0;
    play->selected = -1;
    play->win_sound_done = 1; // a finished game that comes back does not chime again
    play->hover = -1;
    app->screen = screen;
}

void draw_left_panel(App* app, const Lesson& lesson, int32_t count, int busy) {
    SDL_Renderer* r = app->renderer;
    draw_panel(r, 30.0f, 30.0f, 380.0f, 870.0f, kPanelFill, kBorder);
    draw_text_fit(r, 54.0f, 54.0f, 2.0f, 332.0f, kDimText, "%s  \u00b7  Lesson %d of %d",
                  variant_row(tutorial.variant).name, tutorial.lesson + 1, count);
    draw_text_fit(r, 54.0f, 96.0f, 3.0f, 340.0f, kAccent, "%s", lesson.title);
    // The feedback hangs below the lesson's text, so its place depends on how many lines that text
    // wraps to.
    const float y = draw_wrapped_text(app, 156.0f, kMainText, lesson.text) + 26.0f;

    const TutorialFeedback feedback = tutorial_feedback(app, busy);
    switch (feedback.kind) {
    case feedback_solved:
        draw_check(r, 58.0f, y + 10.0f, 64.0f, y + 17.0f, 63.0f, y + 17.0f, 75.0f, y + 3.0f);
        draw_text(r, 90.0f, y, 2.6f, kSuccess, "%s", feedback.heading);
        draw_wrapped_hint(app, y + 46.0f, kMainText, feedback.body);
        break;
    case feedback_missed:
        draw_text(r, 54.0f, y, 2.6f, kOrange, "%s", feedback.heading);
        draw_wrapped_hint(app, y + 46.0f, kMainText, feedback.body);
        break;
    // This kind and the two below come with a null heading, so only the body may be drawn.
    case feedback_jump_again:
        draw_wrapped_hint(app, y, kAccent, feedback.body);
        break;
    case feedback_try_another:
        draw_wrapped_hint(app, y, kDimText, feedback.body);
        break;
    case feedback_refused:
        draw_wrapped_hint(app, y, kOrange, feedback.body);
        break;
    default:
        break;
    }
}

// A wish for another lesson, gathered while drawing and carried out by follow_choice. A variant of
// -1 means that nothing was chosen. Starting at once would change the lesson while the rest of the
// frame still draws with the old lesson and count.
struct Choice {
    int32_t variant = -1;
    int32_t lesson = -1;
    int sound = 0; // the squares and rows click here; the buttons already did
};

void draw_right_panel(App* app, int32_t count, Choice* choice) {
    SDL_Renderer* r = app->renderer;
    draw_panel(r, 1510.0f, 30.0f, 380.0f, 610.0f, kPanelFill, kBorder);
    draw_text(r, 1534.0f, 50.0f, 2.8f, kMainText, "Tutorial");

    for (int32_t i = 0; i < kVariantCount; i++) {
        const float x = 1534.0f + 116.0f * static_cast<float>(i);
        const int over = pointer_in_rect(app, x, 100.0f, 100.0f, 100.0f);
        const int current = i == tutorial.variant;
        if (current || over) {
            fill_round_rect(r, x - 5.0f, 95.0f, 110.0f, 110.0f, 8.0f, current ? kAccent : kBorder);
        }
        draw_small_board(app, i, x, 100.0f, 100.0f);
        const int keyed = focus_stop(app, x, 100.0f, 100.0f, 100.0f) & focus_activated;
        // The release stays for now; a choice made here clears it at the end of the frame.
        const int clicked = released_in_rect(app, x, 100.0f, 100.0f, 100.0f);
        // The current variant's square does nothing, so a stray click on it does not throw the
        // learner back to the first lesson.
        if ((clicked || keyed) && !current) {
            choice->variant = i;
            choice->lesson = 0;
            choice->sound = 1;
        }
    }
    draw_text(r, 1534.0f, 224.0f, 2.2f, kAccent, "%s", variant_row(tutorial.variant).name);

    for (int32_t i = 0; i < count; i++) {
        // Rows are 48 high and 54 apart. Row 6 runs from 592 to 640, the panel's lower edge, so
        // there is room for seven lessons.
        const float y = 268.0f + 54.0f * static_cast<float>(i);
        const int current = i == tutorial.lesson;
        const int over = pointer_in_rect(app, 1522.0f, y, 356.0f, 48.0f);
        if (current) {
            fill_round_rect(r, 1522.0f, y, 356.0f, 48.0f, 8.0f, kButtonFace);
        } else if (over) {
            fill_round_rect(r, 1522.0f, y, 356.0f, 48.0f, 8.0f, kDarkFill);
        }
        const Colour colour = current ? kMainText : kDimText;
        draw_text(r, 1536.0f, y + 16.0f, 2.0f, colour, "%d", i + 1);
        // Clear of the done mark at the row's end.
        draw_text_fit(r, 1572.0f, y + 16.0f, 2.0f, 266.0f, colour, "%s",
                      lesson_at(tutorial.variant, i).title);
        const int32_t* done = done_flag(tutorial.variant, i);
        if (done && *done) {
            draw_check(r, 1846.0f, y + 23.0f, 1852.0f, y + 30.0f, 1851.0f, y + 30.0f, 1863.0f,
                       y + 16.0f);
        }
        const int keyed = focus_stop(app, 1522.0f, y, 356.0f, 48.0f) & focus_activated;
        // The current lesson's row counts too: choosing it starts that lesson over.
        if (released_in_rect(app, 1522.0f, y, 356.0f, 48.0f) || keyed) {
            choice->variant = tutorial.variant;
            choice->lesson = i;
            choice->sound = 1;
        }
    }
}

// The table, the board and its point names: kept between frames while nothing of them changes.
void draw_backdrop(App* app, const BoardPlacement& placement) {
    // The key holds the variant but not the lesson, so going from one lesson to the next on the
    // same board reuses the kept picture.
    if (begin_backdrop(app->renderer, screen_backdrop_key(screen_tutorial, tutorial.variant))) {
        draw_table_background(app);
        draw_board_with_shadow(app, placement);
        draw_point_names(app, placement);
    }
    end_backdrop(app->renderer);
}

// A move is judged in the first frame after its animations have ended.
void judge_move(App* app, int busy) {
    const Position& position = app->position;
    // An untouched board is not judged, and a result other than 0 stands until start_lesson clears
    // it, so sounds and tries count once per attempt.
    if (busy || tutorial.result != 0 || position.move_count <= 0) return;
    // A 0 leaves the lesson open, and it is judged again in later frames. The time stored next is
    // used only after a miss.
    tutorial.result = judge_lesson(position, tutorial.lesson);
    tutorial.result_time = app->now;
    if (tutorial.result == 1) {
        // A lesson solved by Show me is not the learner's.
        int32_t* done = done_flag(tutorial.variant, tutorial.lesson);
        if (done && !tutorial.show_me) *done = 1;
        play_sound(sound_start);
    } else if (tutorial.result == -1) {
        tutorial.tries++;
        play_sound(sound_undo);
    }
}

// The pieces and the rings; on the learner's turn the board also takes the pointer.
void draw_lesson_board(App* app, const BoardPlacement& placement, const Lesson& lesson, int busy) {
    PlayState* play = &app->play;
    const FrameInput& in = app->input;
    const int learners_turn = !busy && tutorial.result == 0 && !tutorial.show_me &&
                              app->position.side_to_move == lesson.side;
    if (learners_turn) {
        play->hover = board_point_at(placement, in.mouse_x, in.mouse_y);
        // Comes before the test of play->selected, so a piece picked up with the keys hides the
        // rings in this same frame.
        board_keys(app);
        draw_board_contents(app, placement);
        if (play->selected == -1) draw_rings(app, placement, lesson);
        handle_board_pointer(app);
    } else {
        play->hover = -1;
        draw_board_contents(app, placement);
        // With no animation and no verdict, this branch is reached only when Show me is on or the
        // other side is to move.
        if (!busy && tutorial.result == 0 && play->selected == -1) {
            draw_rings(app, placement, lesson);
        }
    }
}

// "Show me" plays the solution one move per animation; each is judged like the learner's.
void play_shown_move(App* app, int busy) {
    if (!tutorial.show_me || busy || tutorial.result != 0) return;
    Move move = 0;
    if (lesson_solution_move(tutorial.variant, tutorial.lesson, app->position.move_count, &move)) {
        play_and_follow(app, move);
    }
}

// Back, Show me or Again, Next or Play, Main menu. 1 when the tutorial was left.
int bottom_buttons(App* app, int32_t count, int busy, Choice* choice) {
    FrameInput* in = &app->input;
    if (ui_button(app, 30.0f, kButtonY, kButtonW, kButtonH, "Back", tutorial.lesson > 0)) {
        *choice = Choice{tutorial.variant, tutorial.lesson - 1, 0};
    }
    // Two buttons share this place: before the first move there is nothing to repeat, and after it
    // the solution could no longer be followed from its start.
    if (app->position.move_count == 0) {
        if (ui_button(app, 228.0f, kButtonY, kButtonW, kButtonH, "Show me", !busy)) {
            tutorial.show_me = 1;
        }
    } else if (ui_button(app, 228.0f, kButtonY, kButtonW, kButtonH, "Again", !busy)) {
        *choice = Choice{tutorial.variant, tutorial.lesson, 0};
    }
    if (tutorial.result == 1) {
        // Painted under the button and 5 larger on each side, it shows as a bright rim once the
        // lesson is solved.
        fill_round_rect(app->renderer, 1505.0f, 985.0f, 192.0f, 74.0f, 15.0f, kAccent);
    }
    // The last lesson has no Next, which keeps lesson + 1 within the table. Play hands the variant
    // just learned to the setup screen instead.
    if (tutorial.lesson == count - 1) {
        if (ui_button(app, 1510.0f, kButtonY, kButtonW, kButtonH, "Play", 1)) {
            app->setup.variant = tutorial.variant;
            leave_tutorial(app, screen_setup);
            return 1;
        }
    } else if (ui_button(app, 1510.0f, kButtonY, kButtonW, kButtonH, "Next", 1)) {
        *choice = Choice{tutorial.variant, tutorial.lesson + 1, 0};
    }
    if (ui_button(app, 1708.0f, kButtonY, kButtonW, kButtonH, "Main menu", 1) ||
        in->key == SDLK_ESCAPE) {
        in->key = 0;
        leave_tutorial(app, screen_title);
        return 1;
    }
    return 0;
}

// A lesson chosen in this frame starts; a missed one starts again by itself after a while.
void follow_choice(App* app, const Choice& choice) {
    if (choice.variant != -1) {
        // The release that chose the lesson is used up here, so it cannot act a second time.
        app->input.released = 0;
        if (choice.sound) play_sound(sound_click);
        start_lesson(app, choice.variant, choice.lesson);
    } else if (tutorial.result == -1 && app->now - tutorial.result_time > kRetryMs) {
        start_lesson(app, tutorial.variant, tutorial.lesson); // the try count stays
    } else if (tutorial.result == -1) {
        // The extra 1 is needed because the test above asks for more than kRetryMs. A miss at
        // 10000 is redrawn at 11501, where 1501 > 1500 starts the lesson again; at 11500 it would
        // not.
        redraw_at(app, tutorial.result_time + kRetryMs + 1);
    }
}

} // namespace

TutorialState& tutorial_state() {
    return tutorial;
}

// Enters the tutorial, or jumps to a lesson when already inside it. An unsuitable index is brought
// into range rather than refused.
void start_tutorial(App* app, int32_t variant, int32_t index) {
    PlayState* play = &app->play;
    stop_worker(app);
    // Only a first entry stores the game. Called again from within a lesson, this would otherwise
    // overwrite the player's game with the lesson's position.
    if (!play->lesson_mode) {
        tutorial.kept_position = app->position;
        tutorial.kept_players[0] = play->players[0];
        tutorial.kept_players[1] = play->players[1];
        tutorial.kept_game_active = play->game_active;
    }
    for (PlayerSlot& slot : play->players) slot = PlayerSlot{};
    play->game_active = 1;
    play->paused = 0;
    play->lesson_mode = 1;
    play->menu_open = 0;
    app->screen = screen_tutorial;
    variant = known_variant(variant);
    const int32_t count = lesson_count(variant);
    // The upper limit goes first: with a count of 0 it gives -1, which the next line turns into 0.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    start_lesson(app, variant, index);
}

void start_lesson(App* app, int32_t variant, int32_t index) {
    // Must compare before the fields below are overwritten. Starting the same lesson again keeps
    // the tries, which is what lets tutorial_feedback suggest another move after a miss.
    if (variant != tutorial.variant || index != tutorial.lesson) tutorial.tries = 0;
    tutorial.variant = variant;
    tutorial.lesson = index;
    tutorial.show_me = 0;
    tutorial.result = 0;
    if (!load_lesson_position(app->position, variant, index)) {
        SDL_Log("lesson %d of %s has a bad position", index + 1,
                variant_table[known_variant(variant)].id);
    }
    tutorial.ring_count = lesson_rings(variant, index, tutorial.rings);
    PlayState* play = &app->play;
    play->capture_start = 0;
    play->anim_start = 0;
    play->hover = -1;
    play->selected = -1;
    play->dragging = 0;
    clear_board_feedback(app);
    redraw_next(app); // a retry starts it after the old board was drawn
}

namespace {

constexpr int kMaxWrapLines = 24;

// Filled by wrap_lines, after which count is at least 1: an empty text gives one empty line, which
// still takes up a line's height when drawn.
struct WrappedLines {
    char line[kMaxWrapLines][256];
    int count;
};

// The greedy wrap: each line takes words while it stays within the width.
void wrap_lines(const char* text, WrappedLines* out) {
    out->count = 1;
    char* line = out->line[0];
    line[0] = '\0';
    const char* p = text;
    while (*p) {
        const char* word = p;
        while (*p && *p != ' ') p++;
        // A word is limited to kWordBytes so that it fits the buffers below, whatever the text
        // holds.
        const int length =
            static_cast<int>(utf8_cut(word, static_cast<size_t>(p - word), kWordBytes));
        if (!line[0]) {
            std::snprintf(line, 256, "%.*s", length, word);
        } else {
            char trial[256];
            // At most 150 + 1 + 60 bytes and the terminator, 212 in all, so the joined line fits
            // its 256.
            std::snprintf(trial, sizeof trial, "%.150s%s%.*s", line, " ", length, word);
            // Once all kMaxWrapLines are in use, further words are joined to the last line even if
            // it gets too wide; opening another would write past the array.
            if (measure_text(trial, kWrapScale) > kWrapWidth && out->count < kMaxWrapLines) {
                line = out->line[out->count++];
                std::snprintf(line, 256, "%.*s", length, word);
            } else {
                std::memcpy(line, trial, 256);
            }
        }
        while (*p == ' ') p++;
    }
}

// A last line of one short word takes the last word of the line before, when both still fit.
void keep_last_word_company(WrappedLines* lines) {
    if (lines->count < 2) return;
    char* last = lines->line[lines->count - 1];
    char* before = lines->line[lines->count - 2];
    if (std::strchr(last, ' ') || measure_text(last, kWrapScale) > kWrapWidth * 0.3f) return;
    char* space = std::strrchr(before, ' ');
    // The line before is a single word, and moving it would leave that line empty.
    if (!space) return;
    char joined[256];
    std::snprintf(joined, sizeof joined, "%.150s %.100s", space + 1, last);
    // Tested before the line before is cut, so a pair that does not fit leaves both lines
    // unchanged.
    if (measure_text(joined, kWrapScale) > kWrapWidth) return;
    *space = '\0';
    std::memcpy(last, joined, sizeof joined);
}

// Returns the y just below the text. The loop steps down between lines and the return adds the
// last step, so three lines move y by three steps.
float draw_lines(App* app, float y, Colour colour, const WrappedLines& lines) {
    const float step = text_line_height(kWrapScale) * 1.12f;
    for (int i = 0; i < lines.count; i++) {
        draw_text(app->renderer, kWrapX, y, kWrapScale, colour, "%s", lines.line[i]);
        if (i + 1 < lines.count) y += step;
    }
    return y + step;
}

// One buffer for both functions below. Each call overwrites it, which is fine as long as the lines
// are drawn before the next text is wrapped.
WrappedLines wrapped;

} // namespace

float draw_wrapped_text(App* app, float y, Colour colour, const char* text) {
    wrap_lines(text, &wrapped);
    return draw_lines(app, y, colour, wrapped);
}

float draw_wrapped_hint(App* app, float y, Colour colour, const char* text) {
    wrap_lines(text, &wrapped);
    keep_last_word_company(&wrapped);
    return draw_lines(app, y, colour, wrapped);
}

// The order of the tests is the order of importance: a verdict hides everything else, a notice
// from the board comes before advice, and the jump reminder waits until the animation has ended.
// Headings are set only for the two verdicts.
TutorialFeedback tutorial_feedback(const App* app, int busy) {
    const Lesson& lesson = lesson_at(tutorial.variant, tutorial.lesson);
    const Position& position = app->position;
    if (tutorial.result == 1) {
        return {feedback_solved, tutorial.show_me ? "Like this" : "Well done!", lesson.success};
    }
    if (tutorial.result == -1) {
        return {feedback_missed, "Not quite", "Let's put it back and try again."};
    }
    if (const char* notice = board_notice(app)) return {feedback_refused, nullptr, notice};
    if (position.jumping_piece != -1 && !busy) {
        return {feedback_jump_again, nullptr, "Good! Now jump again."};
    }
    // True only after a miss has put the lesson back to its start; the first move made takes the
    // advice away.
    if (tutorial.tries > 0 && position.move_count == 0) {
        return {feedback_try_another, nullptr, "Try another move, or press Show me."};
    }
    return {feedback_none, nullptr, nullptr};
}

void tutorial_screen(App* app) {
    const Lesson& lesson = lesson_at(tutorial.variant, tutorial.lesson);
    const BoardPlacement placement = play_board_placement(tutorial.variant);
    const int32_t count = lesson_count(tutorial.variant);
    // Read once, so that judging, input, Show me and the buttons all work from the same answer in
    // this frame.
    const int busy = move_animating(app);

    draw_backdrop(app, placement);
    update_board_feedback(app);
    // Before the board and the panels, so a verdict reached now already blocks the learner's input
    // and shows its text in this frame.
    judge_move(app, busy);
    // The arrow keys are the board's.
    focus_keep_arrows(app);
    draw_lesson_board(app, placement, lesson, busy);
    play_shown_move(app, busy);
    update_move_sounds(app);

    draw_left_panel(app, lesson, count, busy);
    Choice choice;
    draw_right_panel(app, count, &choice);
    // When the tutorial has been left, the player's own game is back in app->position. Going on to
    // follow_choice could load a lesson over it.
    if (bottom_buttons(app, count, busy, &choice)) return;
    follow_choice(app, choice);
}

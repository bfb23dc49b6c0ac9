#include "play/coach.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "draw/palette.h"
#include "draw/shapes.h"
#include "draw/text.h"
#include "play/analysis.h"
#include "play/analysis_row.h"
#include "play/move_list.h"
#include "play/review.h"
#include "play/solve_run.h"
#include "play/tables.h"

namespace {

struct Coach {
    int32_t was_reviewing;
    int32_t rows; // the rows under the list as the coach last set them
    int32_t mark_count;
    int8_t marks[kMaxHistory];
};

Coach g_coach;

// The meadow's offer stands while its tables are missing, and while a build runs.
int offers_solving(const App* app) {
    if (app->position.variant != variant_meadow) return 0;
    return solve_run_state() == solve_running || !game_tables();
}

void sync_marks(const App* app) {
    int8_t marks[kMaxHistory];
    int32_t count = 0;
    const int32_t state = analysis_state(app->position);
    if (state == analysis_running || state == analysis_done) {
        int32_t done = 0;
        analysis_progress(&done, &count);
        for (int32_t k = 0; k < count; k++) {
            int32_t verdict = 0;
            marks[k] = analysis_turn(k, &verdict, nullptr, 0) ? static_cast<int8_t>(verdict) : 0;
        }
    }
    // The list's lines are kept drawn: they change only when the marks do.
    if (count == g_coach.mark_count &&
        std::memcmp(marks, g_coach.marks, static_cast<size_t>(count)) == 0) {
        return;
    }
    std::memcpy(g_coach.marks, marks, static_cast<size_t>(count));
    g_coach.mark_count = count;
    set_turn_marks(count ? marks : nullptr, count);
}

} // namespace

int32_t coach_rows(const App* app) {
    if (!reviewed_turn(app) || review_turn_count(app) == 0) return 0;
    return offers_solving(app) ? 2 : 1;
}

void coach_before_list(App* app) {
    const int reviewing = reviewed_turn(app) != 0;
    // Leaving the review, or the menu (the way off the screen), stops the search.
    if ((g_coach.was_reviewing && !reviewing) || app->play.menu_open) analysis_cancel();
    g_coach.was_reviewing = reviewing;
    // Set only when they change: the list keeps what others set meanwhile.
    const int32_t rows = coach_rows(app);
    if (rows != g_coach.rows) set_move_list_button_rows(rows);
    g_coach.rows = rows;
    sync_marks(app);
}

void coach_after_banner(App* app, int enabled) {
    solve_run_frame(app);
    if (game_tables_take_report()) {
        show_toast(app, "The solved tables are damaged: solve the Summer Meadow again from the "
                        "review");
    }
    const int32_t rows = coach_rows(app);
    if (rows == 0) return;
    SDL_Renderer* r = app->renderer;
    const MoveListBox box = move_list_box(rows);
    const float row_y = box.y + box.h + 16.0f;
    if (enabled) {
        analysis_row(app, box.x, row_y, box.w);
        if (rows > 1) solve_run_row(app, box.x, row_y + kMoveListButtonRow, box.w);
    }

    char text[200];
    if (analysis_start_text(text, sizeof text) && analysis_state(app->position) == analysis_done) {
        // Right of the list's heading, smaller where a font makes it wider.
        const float room = box.w - 60.0f - measure_text("Moves", 2.2f);
        const float scale = fit_scale(text, 1.6f, room);
        const char* shown = fit_text(text, scale, room);
        draw_text(r, box.x + box.w - 20.0f - measure_text(shown, scale),
                  fitted_top(box.y + 22.0f, 1.6f, scale), scale, kDimText, "%s", shown);
    }
    // Under the banner: what the reviewed turn threw away, and the better turn.
    const int32_t turn = reviewed_turn(app);
    if (!analysis_banner(turn - 1, text, sizeof text)) return;
    int32_t verdict = 0;
    analysis_turn(turn - 1, &verdict, nullptr, 0);
    constexpr float kScale = 2.0f;
    const float w = measure_text(text, kScale) + 48.0f;
    const float x = 960.0f - w / 2.0f;
    const Colour colour = verdict == verdict_blunder ? kBlunderMark : kMistakeMark;
    draw_panel(r, x, 70.0f, w, 48.0f, kDarkFill, colour);
    draw_text(r, x + 24.0f, 94.0f - 4.0f * kScale, kScale, colour, "%s", text);
}

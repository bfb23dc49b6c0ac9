/*
 * Shows the state of the analysis of app->position in one row and starts it on a click. Each call
 * asks analysis_state, which also joins workers that are done, and then draws the progress, the
 * result or the button. analysis_mistakes gathers the counts by side from the verdicts of the
 * single turns.
 */
#include "play/analysis_row.h"

#include <cstdio>

#include "app/app.h"
#include "board/variants.h"
#include "draw/palette.h"
#include "draw/text.h"
#include "draw/widgets.h"
#include "play/analysis.h"

int32_t analysis_mistakes(const App* app, int32_t* hunter, int32_t* flock) {
    *hunter = 0;
    *flock = 0;
    const int32_t state = analysis_state(app->position);
    if (state != analysis_running && state != analysis_done) return 0;
    int32_t done = 0, total = 0;
    analysis_progress(&done, &total);
    for (int32_t k = 0; k < total; k++) {
        int32_t verdict = 0;
        // Turns not judged yet are skipped, so the counts can grow while the search runs. Null and
        // 0 ask for the verdict without a text.
        if (!analysis_turn(k, &verdict, nullptr, 0) || verdict == verdict_ok) continue;
        (analysis_turn_side(k) == kHunter ? *hunter : *flock) += 1;
    }
    return 1;
}

void analysis_row(App* app, float x, float y, float w) {
    const Position& game = app->position;
    const int32_t state = analysis_state(game);
    SDL_Renderer* r = app->renderer;
    if (state == analysis_running) {
        int32_t done = 0, total = 0;
        analysis_progress(&done, &total);
        draw_text(r, x, y + 2.0f, 1.8f, kMainText, "Analysing %d of %d", done, total);
        // A total of 0 gives an empty bar instead of a division by zero.
        ui_progress_bar(app, x, y + 36.0f, w, 22.0f,
                        total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f);
        // Asks for another frame, since progress shows only when the row is drawn again.
        redraw_next(app);
        return;
    }
    if (state == analysis_done) {
        int32_t hunter = 0, flock = 0;
        analysis_mistakes(app, &hunter, &flock);
        const SideWords* words = variant_row(game.variant).words;
        char line[96];
        if (hunter + flock == 0) {
            std::snprintf(line, sizeof line, "No mistakes found");
        } else {
            std::snprintf(line, sizeof line, "Marked: %s %d, %s %d", words[0].pieces, hunter,
                          words[1].pieces, flock);
        }
        draw_text_centered(r, x + w / 2.0f, y + 24.0f, 1.9f, kDimText, "%s",
                           fit_text(line, 1.9f, w));
        return;
    }
    if (ui_button(app, x, y, w, 64.0f, "Analyse", game.move_count > 0)) {
        analysis_start(game, 0);
    }
}

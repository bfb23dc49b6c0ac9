// The review's row of the analysis, under the move list: "Analyse", then "Analysing %d of %d"
// with a bar while the search judges the turns, then how many turns each side threw away.
#pragma once

#include <cstdint>

struct App;

// One row 64 high and w wide from (x, y), for the game in play. Acts on its click.
void analysis_row(App* app, float x, float y, float w);
// The mistakes found in the game in play so far, by side; 0 when it is not analysed.
int32_t analysis_mistakes(const App* app, int32_t* hunter, int32_t* flock);

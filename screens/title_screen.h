// The title screen: the chosen variant's board at its start, the name, and the menu column.
// screens/ includes every folder below app/ (rules/, ai/, draw/, board/, play/, store/) and the
// shell's shared headers; never app/'s start-up (scripts/check-layers.sh).
#pragma once

struct App;

void title_screen(App* app);

// The settings screen: the seven settings as rows of choice buttons, changed and stored at once.
#pragma once

struct App;

void settings_screen(App* app);

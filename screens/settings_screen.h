// The settings screen: the settings' rows as rows of choice buttons, changed and stored at once.
#pragma once

struct App;

void settings_screen(App* app);

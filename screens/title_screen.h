// The title screen: the chosen variant's board at its start, the name, and the menu column.
#pragma once

struct App;

void title_screen(App* app);

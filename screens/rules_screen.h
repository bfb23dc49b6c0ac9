// The how-to-play screen: one fixed page of rules and keys.
#pragma once

struct App;

constexpr int kRulesLineCount = 24;

// The page as stored: "#" starts a section heading, "" is a small gap, the rest is body text.
extern const char* const rules_page[kRulesLineCount];

void rules_screen(App* app);

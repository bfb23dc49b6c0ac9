// What a frame drew where: every text with its line box, every label's box and every panel, in
// the order drawn. Kept only while a test asks for it, to show that texts stay in their boxes.
#pragma once

#include <cstdint>

enum ProbeKind : int32_t { probe_text = 0, probe_label_box = 1, probe_panel = 2 };

struct ProbeBox {
    int32_t kind;
    float x, y, w, h;
    char text[128]; // a text's first bytes; empty for a box or a panel
};

// Clears what was kept and keeps what is drawn from now on, up to kProbeBoxes boxes.
constexpr int kProbeBoxes = 2048;
void layout_probe_start();
void layout_probe_stop();
int layout_probe_count();
const ProbeBox* layout_probe_box(int index);

// Called by the drawing: nothing happens unless a test started the probe.
int layout_probe_on();
void layout_probe_note(ProbeKind kind, float x, float y, float w, float h, const char* text);

/*
 * Collects the boxes that drawing reports into one fixed array in module state: a start empties
 * it, notes append while the probe is on, and a stop leaves what was gathered readable.
 */
#include "draw/layout_probe.h"

#include <cstdio>

namespace {

struct LayoutProbe {
    int32_t on;
    int32_t count;
    ProbeBox boxes[kProbeBoxes];
};

LayoutProbe probe;

} // namespace

void layout_probe_start() {
    probe.on = 1;
    probe.count = 0;
}

void layout_probe_stop() {
    probe.on = 0;
}

int layout_probe_count() {
    return probe.count;
}

const ProbeBox* layout_probe_box(int index) {
    return index >= 0 && index < probe.count ? &probe.boxes[index] : nullptr;
}

int layout_probe_on() {
    return probe.on;
}

void layout_probe_note(ProbeKind kind, float x, float y, float w, float h, const char* text) {
    // Once the array is full, later boxes are dropped and the earliest stay.
    if (!probe.on || probe.count >= kProbeBoxes) return;
    ProbeBox& box = probe.boxes[probe.count++];
    box = ProbeBox{kind, x, y, w, h, {}};
    std::snprintf(box.text, sizeof box.text, "%s", text ? text : "");
}

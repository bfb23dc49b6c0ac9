// The three boards and the table, as SVG. A board is a square of 1000 units: a raised frame,
// a recessed field, and a cross of lighter veneer inlaid in the field that carries the points
// and the grooves. Points and lines come from the rules library, so the pictures always match
// the board the game plays on: points at 14 % to 86 % of the side in steps of 12 %.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/board.h"
#include "tools/artgen.h"

namespace {

constexpr float kLeft = 140.0f; // column 0 and row 0, in board units
constexpr float kStep = 120.0f;

struct BoardStyle {
    const char* frame_wood;
    const char* frame_stain; // laid over the frame
    float frame_alpha;
    const char* field_wood;
    const char* inlay_wood;
    const char* inlay_stain; // laid over the cross veneer
    float stain_alpha;
    const char* stud_light; // the ring round each point
    const char* stud_dark;
};

const BoardStyle kStyles[kVariantCount] = {
    {"walnut", "#000", 0.0f, "oak", "maple", "#6f9a34", 0.20f, "#f4d98a", "#9a6a22"},
    {"walnut", "#2c3c50", 0.35f, "greywood", "ash", "#c4dcf4", 0.22f, "#f4f8fa", "#7d8892"},
    {"walnut", "#1a0800", 0.25f, "cherry", "maple", "#c89050", 0.10f, "#f4d98a", "#9a6a22"},
};

// Sizes that change between the large board and the small one (legible at 100 px).
struct Scale {
    float frame;  // width of the frame
    float margin; // veneer beyond the outer points
    float groove; // width of a groove
    float stud;   // outer radius of a point's ring
    float hole;   // radius of the hole inside it
    float string; // width of the light stringing round the inlay
};

const Scale kLarge = {55.0f, 52.0f, 8.5f, 21.0f, 13.0f, 5.0f};
const Scale kSmall = {45.0f, 50.0f, 17.0f, 38.0f, 23.0f, 8.0f};

float px(Point p) {
    return kLeft + kStep * static_cast<float>(point_column(p));
}
float py(Point p) {
    return kLeft + kStep * static_cast<float>(point_row(p));
}

// The outline of a cross whose arms reach m beyond the outer points.
void cross_path(FILE* f, float m) {
    const float a = kLeft + 2 * kStep - m, b = kLeft + 4 * kStep + m; // arm sides
    const float lo = kLeft - m, hi = kLeft + 6 * kStep + m;           // arm ends
    std::fprintf(f, "M%.1f %.1fH%.1fV%.1fH%.1fV%.1fH%.1fV%.1fH%.1fV%.1fH%.1fV%.1fH%.1fZ", a, lo, b,
                 a, hi, b, b, hi, a, b, lo, a, a);
}

// Every line of the variant once, from its upper or left end, as one path of segments.
void lines_path(FILE* f, int variant, float dx, float dy) {
    for (Point p = 0; p < kPointCount; p++) {
        for (Direction d = 1; d <= 4; d++) {
            const Point q = neighbour(variant, p, d);
            if (q < 0) continue;
            std::fprintf(f, "M%.1f %.1fL%.1f %.1f", px(p) + dx, py(p) + dy, px(q) + dx, py(q) + dy);
        }
    }
}

void image(FILE* f, const char* wood, const char* clip, int turned) {
    std::fprintf(f,
                 "<image href=\"%s.png\" width=\"1000\" height=\"1000\" "
                 "preserveAspectRatio=\"none\"%s%s%s%s/>\n",
                 wood, clip ? " clip-path=\"url(#" : "", clip ? clip : "", clip ? ")\"" : "",
                 turned ? " transform=\"rotate(90 500 500)\"" : "");
}

// The picture's size and what its shapes share: the clip paths of the frame's sides, the field
// and the cross, and the gradients of the studs, the holes and the sheen.
void write_defs(FILE* f, const BoardStyle& st, const Scale& s, int pixels) {
    const float F = s.frame, G = 1000.0f - s.frame;
    std::fprintf(f,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 1000 1000\">\n<defs>\n",
                 pixels, pixels);
    std::fprintf(f,
                 "<clipPath id=\"sides\"><path d=\"M0 0L%.1f %.1fV%.1fL0 1000Z"
                 "M1000 0L%.1f %.1fV%.1fL1000 1000Z\"/></clipPath>\n",
                 F, F, G, G, F, G);
    std::fprintf(f,
                 "<clipPath id=\"field\"><rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
                 "height=\"%.1f\"/></clipPath>\n",
                 F, F, G - F, G - F);
    std::fprintf(f, "<clipPath id=\"cross\"><path d=\"");
    cross_path(f, s.margin);
    std::fprintf(f, "\"/></clipPath>\n");
    // Light falls from the top left: the studs shine there, the holes are dark at the top.
    std::fprintf(f,
                 "<radialGradient id=\"stud\" cx=\"0.38\" cy=\"0.32\" r=\"0.75\">"
                 "<stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" "
                 "stop-color=\"%s\"/></radialGradient>\n",
                 st.stud_light, st.stud_dark);
    std::fprintf(f, "<radialGradient id=\"fort\" cx=\"0.38\" cy=\"0.32\" r=\"0.75\">"
                    "<stop offset=\"0\" stop-color=\"#d24a3a\"/><stop offset=\"1\" "
                    "stop-color=\"#641410\"/></radialGradient>\n");
    std::fprintf(f, "<linearGradient id=\"hole\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                    "<stop offset=\"0.2\" stop-color=\"#0a0603\"/><stop offset=\"1\" "
                    "stop-color=\"#4a3422\"/></linearGradient>\n");
    std::fprintf(f, "<linearGradient id=\"sheen\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
                    "<stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.10\"/>"
                    "<stop offset=\"0.5\" stop-color=\"#fff\" stop-opacity=\"0\"/>"
                    "<stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0.10\"/>"
                    "</linearGradient>\n</defs>\n");
}

// The frame: grain along each side, mitred at the corners, raised with light and shade.
void write_frame(FILE* f, const BoardStyle& st, const Scale& s) {
    const float F = s.frame, G = 1000.0f - s.frame;
    image(f, st.frame_wood, nullptr, 0);
    image(f, st.frame_wood, "sides", 1);
    std::fprintf(f, "<rect width=\"1000\" height=\"1000\" fill=\"%s\" fill-opacity=\"%.2f\"/>\n",
                 st.frame_stain, st.frame_alpha);
    std::fprintf(f,
                 "<path d=\"M0 0H1000L%.1f %.1fH%.1fZ\" fill=\"#fff\" fill-opacity=\"0.10\"/>\n"
                 "<path d=\"M0 0V1000L%.1f %.1fV%.1fZ\" fill=\"#fff\" fill-opacity=\"0.05\"/>\n"
                 "<path d=\"M1000 0V1000L%.1f %.1fV%.1fZ\" fill=\"#000\" fill-opacity=\"0.10\"/>\n"
                 "<path d=\"M0 1000H1000L%.1f %.1fH%.1fZ\" fill=\"#000\" fill-opacity=\"0.18\"/>\n",
                 G, F, F, F, G, F, G, G, F, G, G, F);
    std::fprintf(f,
                 "<rect x=\"1.5\" y=\"1.5\" width=\"997\" height=\"997\" fill=\"none\" "
                 "stroke=\"#000\" stroke-opacity=\"0.45\" stroke-width=\"3\"/>\n"
                 "<path d=\"M4 996V4H996\" fill=\"none\" stroke=\"#fff\" stroke-opacity=\"0.25\" "
                 "stroke-width=\"2.5\"/>\n");
    // The mitre joints.
    std::fprintf(f,
                 "<path d=\"M3 3L%.1f %.1fM997 3L%.1f %.1fM3 997L%.1f %.1fM997 997L%.1f %.1f\" "
                 "stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"1.5\"/>\n",
                 F, F, G, F, F, G, G, G);
}

// The field, sunk below the frame: a shadow along its top and left edges.
void write_field(FILE* f, const BoardStyle& st, const Scale& s) {
    const float F = s.frame, G = 1000.0f - s.frame;
    image(f, st.field_wood, "field", 0);
    const float sh = s.frame * 0.22f;
    std::fprintf(f,
                 "<g clip-path=\"url(#field)\"><path d=\"M%.1f %.1fH%.1fV%.1fH%.1fV%.1fH%.1fZ\" "
                 "fill=\"#000\" fill-opacity=\"0.28\"/>"
                 "<path d=\"M%.1f %.1fH%.1fV%.1f\" fill=\"none\" stroke=\"#fff\" "
                 "stroke-opacity=\"0.22\" stroke-width=\"3\"/></g>\n",
                 F, F, G, F + sh * 0.5f, F + sh, G, F, F, G - 1.5f, G - 1.5f, F);
}

// The cross of veneer, grain running up and down, edged with light and dark stringing.
void write_inlay(FILE* f, int variant, const BoardStyle& st, const Scale& s) {
    image(f, st.inlay_wood, "cross", 1);
    std::fprintf(f, "<path d=\"");
    cross_path(f, s.margin);
    std::fprintf(f, "\" fill=\"%s\" fill-opacity=\"%.2f\"/>\n", st.inlay_stain, st.stain_alpha);
    if (variant_table[variant].fortress_win) {
        // The fortress: its nine points on a darker, red-stained square with battlements
        // along the side that faces the soldiers.
        const float a = kLeft + 2 * kStep - s.margin, b = kLeft + 4 * kStep + s.margin;
        const float top = kLeft - s.margin, low = kLeft + 2 * kStep + s.margin;
        std::fprintf(f,
                     "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" "
                     "fill=\"#8c2418\" fill-opacity=\"0.32\"/>\n"
                     "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                     "stroke=\"#5a140c\" stroke-opacity=\"0.85\" stroke-width=\"%.1f\"/>\n",
                     a, top, b - a, low - top, a + s.string * 2.0f, top + s.string * 2.0f,
                     b - a - s.string * 4.0f, low - top - s.string * 4.0f, s.string * 0.8f);
    }
    std::fprintf(f, "<path d=\"");
    cross_path(f, s.margin);
    std::fprintf(f,
                 "\" fill=\"none\" stroke=\"#2a1a0c\" stroke-opacity=\"0.7\" "
                 "stroke-width=\"%.1f\"/>\n",
                 s.string * 2.2f);
    std::fprintf(f, "<path d=\"");
    cross_path(f, s.margin);
    std::fprintf(f, "\" fill=\"none\" stroke=\"#f2e2bc\" stroke-width=\"%.1f\"/>\n", s.string);
    std::fprintf(f, "<rect width=\"1000\" height=\"1000\" fill=\"url(#sheen)\"/>\n");
}

// The grooves: the lower lip catches the light, the cut is dark, deepest near its top.
void write_grooves(FILE* f, int variant, const Scale& s) {
    const float w = s.groove;
    std::fprintf(f,
                 "<g fill=\"none\" stroke-linecap=\"round\">\n<path stroke=\"#fff6e0\" "
                 "stroke-opacity=\"0.35\" stroke-width=\"%.1f\" d=\"",
                 w * 0.9f);
    lines_path(f, variant, 0.0f, w * 0.3f);
    std::fprintf(f,
                 "\"/>\n<path stroke=\"#3a1f0c\" stroke-opacity=\"0.85\" stroke-width=\"%.1f\" "
                 "d=\"",
                 w);
    lines_path(f, variant, 0.0f, 0.0f);
    std::fprintf(f,
                 "\"/>\n<path stroke=\"#120802\" stroke-opacity=\"0.6\" stroke-width=\"%.1f\" "
                 "d=\"",
                 w * 0.45f);
    lines_path(f, variant, 0.0f, -w * 0.12f);
    std::fprintf(f, "\"/>\n</g>\n");
}

// The points: a metal ring set in the wood with a hole for the piece's peg.
void write_points(FILE* f, int variant, const Scale& s) {
    for (Point p = 0; p < kPointCount; p++) {
        const int fort = variant_table[variant].fortress_win && is_fortress_point(p);
        const float x = px(p), y = py(p);
        std::fprintf(f,
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#000\" "
                     "fill-opacity=\"0.35\"/>\n"
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"url(#%s)\"/>\n"
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"url(#hole)\" "
                     "stroke=\"#000\" stroke-opacity=\"0.5\" stroke-width=\"%.1f\"/>\n",
                     x + s.stud * 0.06f, y + s.stud * 0.12f, s.stud * 1.04f, x, y, s.stud,
                     fort ? "fort" : "stud", x, y, s.hole, s.hole * 0.12f);
    }
}

void write_board(FILE* f, int variant, const Scale& s, int pixels) {
    const BoardStyle& st = kStyles[variant];
    write_defs(f, st, s, pixels);
    write_frame(f, st, s);
    write_field(f, st, s);
    write_inlay(f, variant, st, s);
    write_grooves(f, variant, s);
    write_points(f, variant, s);
    std::fprintf(f, "</svg>\n");
}

} // namespace

// board VARIANT large|small OUT.svg; the wood textures are read from beside OUT.svg.
int artgen_board(int argc, char** argv) {
    if (argc != 4) return 2;
    const int variant = variant_by_id(argv[1]);
    const int small = std::strcmp(argv[2], "small") == 0;
    if (variant < 0 || (!small && std::strcmp(argv[2], "large") != 0)) return 2;
    FILE* f = std::fopen(argv[3], "w");
    if (!f) {
        std::perror(argv[3]);
        return 1;
    }
    write_board(f, variant, small ? kSmall : kLarge, small ? 512 : 2048);
    return std::fclose(f) == 0 ? 0 : 1;
}

// table OUT.svg: the cloth with a soft darkening toward the edges of the screen.
int artgen_table(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    // The cloth itself is 1920x1080: a larger picture would add no detail, only decoding time and
    // a stretch in every frame the software renderer draws.
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" "
                    "viewBox=\"0 0 1920 1080\">\n<defs><radialGradient id=\"v\" cx=\"0.5\" "
                    "cy=\"0.45\" r=\"0.75\" gradientTransform=\"translate(0.5 0.45) "
                    "scale(1 1.3) translate(-0.5 -0.45)\"><stop offset=\"0.45\" "
                    "stop-color=\"#000\" stop-opacity=\"0\"/><stop offset=\"1\" "
                    "stop-color=\"#000\" stop-opacity=\"0.45\"/></radialGradient></defs>\n"
                    "<image href=\"felt.png\" width=\"1920\" height=\"1080\" "
                    "preserveAspectRatio=\"none\"/>\n"
                    "<rect width=\"1920\" height=\"1080\" fill=\"url(#v)\"/>\n</svg>\n");
    return std::fclose(f) == 0 ? 0 : 1;
}

// Pieces and the icon. Each kind has one hand-drawn SVG template (tools/art/KIND.svg) whose
// colours are @names@; a look is a palette for them, so the four looks of a kind share one
// silhouette. Every piece stands on the same round base; its picture is 400 by 500 units with
// the foot on the line y = 450, so the lowest tenth hangs below the foot point.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/artgen.h"

namespace {

constexpr int kPalettePairs = 16;

struct Palette {
    const char* pairs[kPalettePairs][2]; // name, colour; unused pairs are null
};

struct KindLooks {
    const char* kind;
    Palette looks[4];
};

// Colours of the looks: the first pair of each is the look's own colour, the one other screens
// show for it, and it is the main colour of the picture.
// clang-format off
const KindLooks kKinds[] = {
    {"fox",
     {
      {{{"look", "#de6028"}, {"fur", "#de6028"}, {"furdark", "#a4401a"}, {"furlight", "#f49050"},
        {"white", "#fbf3e6"}, {"sock", "#2a1a14"}, {"eye", "#e8a820"}, {"inner", "#f6d2b8"},
        {"line", "#2a160c"}}},
      {{{"look", "#bed6ec"}, {"fur", "#bed6ec"}, {"furdark", "#86a0c0"}, {"furlight", "#e8f2fc"},
        {"white", "#ffffff"}, {"sock", "#6a7a92"}, {"eye", "#d8a030"}, {"inner", "#eef2f8"},
        {"line", "#1c2434"}}},
      {{{"look", "#787e8c"}, {"fur", "#787e8c"}, {"furdark", "#3c4049"}, {"furlight", "#a6acb8"},
        {"white", "#eef0f3"}, {"sock", "#1c1e24"}, {"eye", "#e8b840"}, {"inner", "#c6cad2"},
        {"line", "#14161c"}}},
      {{{"look", "#e8ba60"}, {"fur", "#e8ba60"}, {"furdark", "#b4863a"}, {"furlight", "#f8d89c"},
        {"white", "#fff6e0"}, {"sock", "#8a5a2a"}, {"eye", "#5a3418"}, {"inner", "#f8d4c0"},
        {"line", "#3a220e"}}},
     }},
    {"goose",
     {
      {{{"look", "#f0f0e8"}, {"body", "#f0f0e8"}, {"bodydark", "#bdbdb4"},
        {"bodylight", "#ffffff"}, {"wing", "#e2e2d8"}, {"wingline", "#9c9c92"},
        {"neck", "#f2f2ea"}, {"cheek", "#f2f2ea"}, {"beak", "#f28c2a"}, {"beakdark", "#b05410"},
        {"feet", "#f28c2a"}, {"line", "#3a3a34"}}},
      {{{"look", "#a69482"}, {"body", "#a69482"}, {"bodydark", "#6c5c4e"},
        {"bodylight", "#cabaa8"}, {"wing", "#8a7868"}, {"wingline", "#4a3c32"},
        {"neck", "#9c8a78"}, {"cheek", "#9c8a78"}, {"beak", "#f29444"}, {"beakdark", "#b8601e"},
        {"feet", "#eca090"}, {"line", "#2e241c"}}},
      {{{"look", "#705c4a"}, {"body", "#705c4a"}, {"bodydark", "#463628"},
        {"bodylight", "#ab9882"}, {"wing", "#5c4838"}, {"wingline", "#2c2016"},
        {"neck", "#1c1816"}, {"cheek", "#f4f0ea"}, {"beak", "#1c1816"}, {"beakdark", "#000000"},
        {"feet", "#2a2420"}, {"line", "#120e0a"}}},
      {{{"look", "#f8d246"}, {"body", "#f8d246"}, {"bodydark", "#d4a21c"},
        {"bodylight", "#fff2a8"}, {"wing", "#f0c43a"}, {"wingline", "#c0901a"},
        {"neck", "#f8d246"}, {"cheek", "#f8d246"}, {"beak", "#7a7050"}, {"beakdark", "#4a4430"},
        {"feet", "#c89448"}, {"line", "#4a3610"}}},
     }},
    {"officer",
     {
      {{{"look", "#345cbe"}, {"coat", "#345cbe"}, {"coatdark", "#1c3478"},
        {"coatlight", "#5c86e0"}, {"facing", "#c42c2c"}, {"trim", "#ecc456"},
        {"trimdark", "#a47a1c"}, {"plume", "#f4f4f4"}, {"trousers", "#f2eee2"}, {"line", "#141628"}}},
      {{{"look", "#c82c2c"}, {"coat", "#c82c2c"}, {"coatdark", "#801818"},
        {"coatlight", "#ea5c4c"}, {"facing", "#1e2a5c"}, {"trim", "#ecc456"},
        {"trimdark", "#a47a1c"}, {"plume", "#ffffff"}, {"trousers", "#f2eee2"}, {"line", "#240c0c"}}},
      {{{"look", "#2c7446"}, {"coat", "#2c7446"}, {"coatdark", "#164426"},
        {"coatlight", "#4e9c68"}, {"facing", "#e6d6a4"}, {"trim", "#ecc456"},
        {"trimdark", "#a47a1c"}, {"plume", "#c42c2c"}, {"trousers", "#ebe3cc"}, {"line", "#0c2014"}}},
      {{{"look", "#60626e"}, {"coat", "#60626e"}, {"coatdark", "#30323a"},
        {"coatlight", "#8c8e9a"}, {"facing", "#22242a"}, {"trim", "#dce0e8"},
        {"trimdark", "#8a909c"}, {"plume", "#22242a"}, {"trousers", "#e6e4de"}, {"line", "#0e0f14"}}},
     }},
    {"soldier",
     {
      {{{"look", "#ce3430"}, {"coat", "#ce3430"}, {"coatdark", "#861c1a"},
        {"coatlight", "#ec6258"}, {"facing", "#24306a"}, {"belt", "#f6f2e8"}, {"plume", "#ffffff"},
        {"trousers", "#3c404c"}, {"line", "#240c0a"}}},
      {{{"look", "#78b2e2"}, {"coat", "#78b2e2"}, {"coatdark", "#447cb0"},
        {"coatlight", "#aad4f6"}, {"facing", "#e6e8f0"}, {"belt", "#fbfaf4"}, {"plume", "#e03030"},
        {"trousers", "#2c3856"}, {"line", "#142234"}}},
      {{{"look", "#ece9e2"}, {"coat", "#ece9e2"}, {"coatdark", "#b4b0a6"},
        {"coatlight", "#ffffff"}, {"facing", "#c43030"}, {"belt", "#6a4a2e"}, {"plume", "#c43030"},
        {"trousers", "#8ca2c4"}, {"line", "#2a2822"}}},
      {{{"look", "#e2b232"}, {"coat", "#e2b232"}, {"coatdark", "#a87c12"},
        {"coatlight", "#f6d470"}, {"facing", "#284a8c"}, {"belt", "#f6f2e8"}, {"plume", "#284a8c"},
        {"trousers", "#2a3c70"}, {"line", "#3a2a08"}}},
     }},
};
// clang-format on

// Colours every kind shares.
const char* const kCommon[][2] = {
    {"skin", "#f2c8a0"},  {"skindark", "#c8906a"},  {"boots", "#1c1612"}, {"hat", "#1c1c24"},
    {"steel", "#b8c0ca"}, {"steeldark", "#7a828e"}, {"stock", "#7a4a26"}, {"eyeball", "#1a120c"},
};

const char* lookup(const Palette& palette, const char* name, size_t length) {
    for (const auto& pair : palette.pairs) {
        if (pair[0] && std::strlen(pair[0]) == length && std::strncmp(pair[0], name, length) == 0)
            return pair[1];
    }
    for (const auto& pair : kCommon) {
        if (std::strlen(pair[0]) == length && std::strncmp(pair[0], name, length) == 0)
            return pair[1];
    }
    return nullptr;
}

// Copies text to f with each @name@ replaced by its colour; 0 (with a message) on a name the
// palette does not have.
int substitute(FILE* f, const char* text, const Palette& palette, const char* source) {
    for (const char* s = text; *s; s++) {
        if (*s != '@') {
            std::fputc(*s, f);
            continue;
        }
        const char* end = std::strchr(s + 1, '@');
        const char* colour =
            end ? lookup(palette, s + 1, static_cast<size_t>(end - s - 1)) : nullptr;
        if (!colour) {
            std::fprintf(stderr, "%s: unknown colour name at \"%.20s\"\n", source, s);
            return 0;
        }
        std::fputs(colour, f);
        s = end;
    }
    return 1;
}

// The whole template file in a new buffer (caller frees), or nullptr with a message.
char* read_text(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    char* text =
        size >= 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
    if (text && std::fread(text, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size)) {
        text[size] = 0;
    } else {
        std::free(text);
        text = nullptr;
        std::fprintf(stderr, "cannot read %s\n", path);
    }
    std::fclose(f);
    return text;
}

// The round base every piece stands on: dark lacquered wood with a band of the look's colour.
void write_base(FILE* f, const char* look) {
    std::fprintf(f,
                 "<defs><linearGradient id=\"base-side\" x1=\"0\" x2=\"1\">"
                 "<stop offset=\"0\" stop-color=\"#4a3020\"/><stop offset=\"0.35\" "
                 "stop-color=\"#6a4630\"/><stop offset=\"1\" stop-color=\"#24160c\"/>"
                 "</linearGradient>"
                 "<linearGradient id=\"base-top\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                 "<stop offset=\"0\" stop-color=\"#7a5436\"/><stop offset=\"1\" "
                 "stop-color=\"#4e3220\"/></linearGradient></defs>\n"
                 "<path d=\"M86 436V454A114 22 0 0 0 314 454V436Z\" fill=\"url(#base-side)\" "
                 "stroke=\"#1a0e06\" stroke-width=\"5\"/>\n"
                 "<path d=\"M88 448A112 22 0 0 0 312 448V441A112 22 0 0 1 88 441Z\" fill=\"%s\"/>\n"
                 "<ellipse cx=\"200\" cy=\"436\" rx=\"114\" ry=\"22\" fill=\"url(#base-top)\" "
                 "stroke=\"#1a0e06\" stroke-width=\"5\"/>\n"
                 "<path d=\"M104 432A98 15 0 0 1 296 432\" fill=\"none\" stroke=\"#fff\" "
                 "stroke-opacity=\"0.22\" stroke-width=\"3\"/>\n",
                 look);
}

const KindLooks* find_kind(const char* name) {
    for (const KindLooks& k : kKinds) {
        if (std::strcmp(k.kind, name) == 0) return &k;
    }
    return nullptr;
}

} // namespace

// piece KIND LOOK TEMPLATE OUT.svg, LOOK 1..4.
int artgen_piece(int argc, char** argv) {
    if (argc != 5) return 2;
    const KindLooks* kind = find_kind(argv[1]);
    const int look = std::atoi(argv[2]);
    if (!kind || look < 1 || look > 4) return 2;
    char* text = read_text(argv[3]);
    if (!text) return 1;
    FILE* f = std::fopen(argv[4], "w");
    if (!f) {
        std::perror(argv[4]);
        std::free(text);
        return 1;
    }
    const Palette& palette = kind->looks[look - 1];
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"640\" "
                    "viewBox=\"0 0 400 500\">\n");
    write_base(f, lookup(palette, "look", 4));
    const int ok = substitute(f, text, palette, argv[3]);
    std::fprintf(f, "</svg>\n");
    std::free(text);
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}

// icon FOX_TEMPLATE OUT.svg [simple]: the red fox's head (the part of the fox template between
// the "head" markers) on a rounded marsh-green tile; "simple" leaves out the board lines for
// the smallest sizes.
int artgen_icon(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    const int simple = argc == 4 && std::strcmp(argv[3], "simple") == 0;
    char* text = read_text(argv[1]);
    if (!text) return 1;
    const char* begin = std::strstr(text, "<!-- head -->");
    const char* end = begin ? std::strstr(begin, "<!-- /head -->") : nullptr;
    if (!end) {
        std::fprintf(stderr, "%s: no head markers\n", argv[1]);
        std::free(text);
        return 1;
    }
    FILE* f = std::fopen(argv[2], "w");
    if (!f) {
        std::perror(argv[2]);
        std::free(text);
        return 1;
    }
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
                    "viewBox=\"0 0 512 512\">\n<defs><linearGradient id=\"tile\" x1=\"0\" y1=\"0\" "
                    "x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#4f9a6c\"/><stop "
                    "offset=\"1\" stop-color=\"#1e5240\"/></linearGradient></defs>\n"
                    "<rect x=\"16\" y=\"16\" width=\"480\" height=\"480\" rx=\"96\" "
                    "fill=\"url(#tile)\"/>\n");
    if (!simple) {
        // The cross of the board, faintly, behind the head.
        std::fprintf(f, "<g stroke=\"#e8f2d8\" stroke-opacity=\"0.28\" stroke-width=\"5\" "
                        "stroke-linecap=\"round\" fill=\"none\">");
        for (int k = 0; k < 7; k++) {
            const int lo = (k < 2 || k > 4) ? 2 : 0, hi = (k < 2 || k > 4) ? 4 : 6;
            std::fprintf(f, "<path d=\"M%d %dH%dM%d %dV%d\"/>", 76 + lo * 60, 76 + k * 60,
                         76 + hi * 60, 76 + k * 60, 76 + lo * 60, 76 + hi * 60);
        }
        std::fprintf(f, "</g>\n");
    }
    // The head with its ruff spans about x 70..330, y 24..238 of the piece; scale it to fill
    // the tile.
    std::fprintf(f, "<g transform=\"translate(256 %d) scale(%.3f) translate(-200 -131)\">\n",
                 simple ? 258 : 262, simple ? 1.8 : 1.72);
    const Palette& red = kKinds[0].looks[0];
    const size_t length = static_cast<size_t>(end - begin);
    char* head = static_cast<char*>(std::malloc(length + 1));
    int ok = head != nullptr;
    if (ok) {
        std::memcpy(head, begin, length);
        head[length] = 0;
        ok = substitute(f, head, red, argv[1]);
    }
    std::fprintf(f, "</g>\n</svg>\n");
    std::free(head);
    std::free(text);
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}

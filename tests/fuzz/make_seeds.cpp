// Writes the reader fuzzer's seed corpus into a folder: the writer's output for games of every
// variant (a start, a middle, a jump that may go on, a finished game) and the texts of the
// reader's table of cases.
#include <cjson/cJSON.h>
#include <cstdio>
#include <string>

#include "tests/store_fixtures.h"
#include "tests/store_support.h"

namespace {

int count = 0;

void seed(const std::string& folder, const std::string& text) {
    char name[64];
    std::snprintf(name, sizeof name, "/seed-%03d.json", count++);
    write_file(folder + name, text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    PlayerSlot players[2];
    make_players(players, "Zoë", "Marsh Computer");
    for (int32_t variant = 0; variant < kVariantCount; variant++) {
        std::unique_ptr<Position> games[] = {
            random_game(variant, 0, 1), random_game(variant, 25, 2),
            game_with_pending_jump(variant), random_game(variant, kMaxHistory, 3)};
        for (const auto& game : games) {
            if (!game) continue;
            char* text = save_document_text(*game, players, "2024-05-01 12:30");
            if (!text) return 1;
            seed(folder, text);
            cJSON_free(text);
        }
    }
    for (const ReaderCase& c : reader_cases()) seed(folder, c.text);
    std::printf("%d seeds in %s\n", count, folder.c_str());
    return 0;
}

// Shared fixtures of the store tests: games to save, sentinel-filled read outputs, captured log
// lines (tests/log_capture.h) and a folder nothing can be written into.
#pragma once

#include <SDL3/SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "play/setup.h"
#include "rules/position.h"
#include "store/savefile.h"
#include "tests/log_capture.h"
#include "tests/shell_support.h"

// A game of random legal moves, the same for the same seed; stops early when the game ends or
// when stop says so.
inline std::unique_ptr<Position> random_game(int32_t variant, int plies, uint32_t seed,
                                             bool (*stop)(const Position&) = nullptr) {
    auto position = std::make_unique<Position>();
    new_game(*position, variant);
    uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < plies; i++) {
        if (stop && stop(*position)) break;
        Move moves[kMaxLegalMoves];
        const int32_t n = legal_moves(*position, moves);
        if (n == 0) break;
        state = state * 1664525u + 1013904223u;
        play_move(*position, moves[(state >> 8) % static_cast<uint32_t>(n)]);
    }
    return position;
}

// The first position of a seeded game where the hunter has jumped and may jump again.
inline std::unique_ptr<Position> game_with_pending_jump(int32_t variant) {
    for (uint32_t seed = 1; seed < 2000; seed++) {
        auto p = random_game(variant, 400, seed,
                             [](const Position& q) { return q.jumping_piece != -1; });
        if (p->jumping_piece != -1) return p;
    }
    return nullptr;
}

inline void make_players(PlayerSlot* players, const char* name0, const char* name1) {
    players[0] = PlayerSlot{};
    players[1] = PlayerSlot{};
    copy_player_name(&players[0], name0);
    copy_player_name(&players[1], name1);
    players[0].level = 3;
    players[0].look = 2;
    players[1].computer = 1;
    players[1].level = 0;
    players[1].look = 3;
}

// Read outputs pre-filled with a sentinel byte, to see that a refusal writes none of them.
struct ReadOutputs {
    Position position;
    PlayerSlot players[2];
    SaveSummary summary;
    char error[128];

    static std::unique_ptr<ReadOutputs> sentinel() {
        auto o = std::make_unique<ReadOutputs>();
        std::memset(static_cast<void*>(o.get()), 0xA5, sizeof *o);
        o->error[0] = 0;
        return o;
    }
    int read(const std::string& path) {
        return read_save_file(path.c_str(), position, players, &summary, error, sizeof error);
    }
    bool untouched() const {
        const auto fresh = sentinel();
        return std::memcmp(&position, &fresh->position, sizeof position) == 0 &&
               std::memcmp(players, fresh->players, sizeof players) == 0 &&
               std::memcmp(&summary, &fresh->summary, sizeof summary) == 0;
    }
};

inline bool same_slot(const PlayerSlot& a, const PlayerSlot& b) {
    return std::strcmp(a.name, b.name) == 0 && a.computer == b.computer && a.level == b.level &&
           a.look == b.look;
}

// A scratch folder made immutable with chattr +i: as root, chmod stops nothing, this does.
// ok is false where the file system or the user cannot do that.
struct ImmutableFolder {
    std::string path;
    bool ok = false;

    explicit ImmutableFolder(const std::string& folder) : path(folder) {
        const std::string command = "chattr +i '" + path + "' 2>/dev/null";
        ok = std::system(command.c_str()) == 0;
    }
    ~ImmutableFolder() {
        if (!ok) return;
        const std::string command = "chattr -i '" + path + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
};

inline std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

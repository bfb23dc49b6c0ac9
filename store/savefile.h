// The save file: one JSON document holding the variant, the two players and the moves played.
// Reading replays the moves through the rules, so a file can only give a position the rules
// allow. Writing replaces the target in one rename of a completely written, synced file.
#pragma once

#include <cstddef>
#include <cstdint>

// Records only: the format needs who played, not the play screen's state or its worker.
#include "play/players.h"
#include "rules/position.h"

constexpr size_t kSaveFileMaxBytes = 1048576;
constexpr size_t kSavedTextBytes = 32;
constexpr const char* kCannotWriteSaveFile = "cannot write the save file";

// What the saved-games list shows of a file.
struct SaveSummary {
    char saved[kSavedTextBytes]; // the "saved" text, at most 31 bytes; empty when missing
    int32_t moves_played;        // moves replayed from "moves"
    int32_t variant;
    PlayerSlot players[2];
};

// The document printed formatted, or nullptr when out of memory. Free it with cJSON_free.
char* save_document_text(const Position& position, const PlayerSlot* players,
                         const char* saved_text);

// Writes the document to path through path + ".tmp". 1 on success; 0 with "out of memory" or
// "cannot write the save file" in error (when given), and then the old file at path is untouched
// and no temporary is left.
int write_save_file(const char* path, const Position& position, const PlayerSlot* players,
                    const char* saved_text, char* error, size_t error_size);
// The same for a file that must not replace another: -1 when a file (or link) of that name is
// there already, which is left as it was.
int write_new_save_file(const char* path, const Position& position, const PlayerSlot* players,
                        const char* saved_text, char* error, size_t error_size);

// Checks and replays a document of size bytes; text[size] must be 0. 1 on success, with the
// replayed game in position, the two slots in players and, when given, the summary. On failure
// 0, every output unchanged and the message in error (when given).
int read_save_text(const char* text, size_t size, Position& position, PlayerSlot* players,
                   SaveSummary* summary, char* error, size_t error_size);

// read_save_text on the whole file at path, which must hold 1 to 1048576 bytes. The file is
// only read.
int read_save_file(const char* path, Position& position, PlayerSlot* players, SaveSummary* summary,
                   char* error, size_t error_size);

// Scratch files for tests: a fresh folder of the test's own under $TMPDIR (else /tmp), removed
// with everything in it when the ScratchFolder goes out of scope, and whole-file helpers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

struct ScratchFolder {
    std::string path; // without a trailing separator

    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        path = std::string(base && *base ? base : "/tmp") + "/qm-test-XXXXXX";
        if (!mkdtemp(path.data())) {
            std::perror(path.c_str());
            std::abort();
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A scratch folder that lives until the test program ends, for fixtures that keep only its path.
inline std::string make_scratch_folder() {
    static std::vector<std::unique_ptr<ScratchFolder>> kept;
    kept.push_back(std::make_unique<ScratchFolder>());
    return kept.back()->path;
}

// The whole file, or "<missing>" when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

inline void write_file(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

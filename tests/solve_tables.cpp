#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "solve/table.h"
#include "tests/scratch.h"
#include "tests/solve_support.h"

namespace {

std::string layer_file(const ScratchFolder& dir, int count) {
    char name[64];
    table_file_name(count, name, sizeof name);
    return dir.path + "/" + name;
}

TEST(SolveTables, WrittenFilesReadBackExactly) {
    BuiltLayers built(6);
    ASSERT_TRUE(built.ok);
    ScratchFolder dir;
    char error[1400];
    for (int count = kSolveMinGeese; count <= 6; count++) {
        const std::string path = layer_file(dir, count);
        ASSERT_TRUE(table_write(path.c_str(), count, built.layers[count], built.counts[count], 3,
                                error, sizeof error))
            << error;
        SolveFile file = {};
        int missing = 0;
        ASSERT_TRUE(table_read(path.c_str(), count, file, &missing, error, sizeof error)) << error;
        EXPECT_LT(file.size, layer_states(count)) << "compressed below a byte per state";
        SolveLayer back = {};
        ASSERT_TRUE(table_unpack(file, count, back));
        const uint64_t states = layer_states(count);
        for (int side = 0; side < 2; side++) {
            EXPECT_EQ(std::memcmp(back.value[side], built.layers[count].value[side],
                                  states * sizeof(SolveValue)),
                      0);
            EXPECT_EQ(std::memcmp(back.need[side], built.layers[count].need[side], states), 0);
            EXPECT_EQ(file.counts.wins[side], built.counts[count].wins[side]);
            EXPECT_EQ(file.counts.draws[side], built.counts[count].draws[side]);
            EXPECT_EQ(file.counts.losses[side], built.counts[count].losses[side]);
            EXPECT_EQ(file.counts.wins[side] + file.counts.draws[side] + file.counts.losses[side],
                      states);
        }
        solve_free_layer(back);
        table_release(file);
    }
    // Opening the folder finds both files and builds nothing; single reads go through blocks.
    SolveTables* tables = tables_new(dir.path.c_str());
    ASSERT_TRUE(tables_open(*tables, 6, 0, 0, error, sizeof error)) << error;
    SolveReader* reader = tables_reader(*tables);
    TestRng rng{21};
    for (int k = 0; k < 3000; k++) {
        const int count = kSolveMinGeese + (k & 1);
        const int side = (k >> 1) & 1;
        const uint64_t i = rng.below(layer_states(count));
        ASSERT_EQ(reader_value(*reader, count, side, i), built.layers[count].value[side][i]);
        ASSERT_EQ(reader_need(*reader, count, side, i), built.layers[count].need[side][i]);
    }
    EXPECT_EQ(reader->failed, 0);
    reader_free(reader);
    tables_free(tables);
}

void overwrite(const std::string& path, long at, const char* bytes, size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, at, at < 0 ? SEEK_END : SEEK_SET);
    std::fwrite(bytes, 1, n, f);
    std::fclose(f);
}

TEST(SolveTables, DamagedFilesAreFoundAndBuiltAgain) {
    ScratchFolder dir;
    char error[1400];
    const std::string path = layer_file(dir, 5);
    SolveFile file = {};
    int missing = 0;
    EXPECT_FALSE(table_read(path.c_str(), 5, file, &missing, error, sizeof error));
    EXPECT_EQ(missing, 1);

    SolveTables* tables = tables_new(dir.path.c_str());
    ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
    tables_free(tables);
    const auto good_size = std::filesystem::file_size(path);
    const std::string good = read_file(path);
    // Damage to the header, the size or the index is found at opening; damage to a block when
    // the block is decoded, or when every block is checked: when asked, or because a layer above
    // is to be built from this one.
    struct Damage {
        const char* what;
        const char* expect; // in the message at opening; null when the opening finds nothing
        long at;            // where bytes are overwritten (from the end when negative)
        const char* bytes;
        long truncate_to;  // -1 to keep the size
        int rebuild_geese; // open the folder up to this layer, which builds the file again, or 0
        int rebuild_check; // ... checking every block
    } damages[] = {
        {"cut short", "has the wrong size", 0, "", static_cast<long>(good_size) - 1, 5, 0},
        {"cut to the header", "too short", 0, "", 100, 0, 0},
        {"empty", "too short", 0, "", 0, 0, 0},
        {"a count changed", "wrong checksum", 40, "\x01", -1, 0, 0},
        {"an index entry changed", "wrong checksum", 128 + 9, "\x01", -1, 5, 0},
        {"an older format", "is of another format", 8, "\x01", -1, 5, 0},
        {"another program's file", "not a table", 0, "PNG", -1, 0, 0},
        {"a block byte changed", nullptr, -5000, "\x5a", -1, 5, 1},
        {"a block byte changed below a layer to build", nullptr, -5000, "\x5a", -1, 6, 0},
    };
    for (const Damage& d : damages) {
        write_file(path, good);
        if (d.truncate_to >= 0)
            std::filesystem::resize_file(path, static_cast<uintmax_t>(d.truncate_to));
        if (*d.bytes) overwrite(path, d.at, d.bytes, std::strlen(d.bytes));
        const std::string damaged = read_file(path);
        if (d.expect) {
            EXPECT_FALSE(table_read(path.c_str(), 5, file, &missing, error, sizeof error))
                << d.what;
            EXPECT_EQ(missing, 0) << d.what;
            EXPECT_NE(std::strstr(error, d.expect), nullptr) << d.what << ": " << error;
        } else {
            ASSERT_TRUE(table_read(path.c_str(), 5, file, &missing, error, sizeof error))
                << d.what << ": " << error;
            EXPECT_FALSE(table_check_blocks(file)) << d.what;
            SolveLayer layer = {};
            EXPECT_FALSE(table_unpack(file, 5, layer)) << d.what;
            // A reader that comes to the block fails, and says so.
            tables = tables_new(dir.path.c_str());
            ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
            SolveReader* reader = tables_reader(*tables);
            for (uint64_t i = 0; i < layer_states(5); i += kBlockStates) {
                reader_value(*reader, 5, 1, i);
            }
            EXPECT_EQ(reader->failed, 1) << d.what;
            reader_free(reader);
            tables_free(tables);
            table_release(file);
            EXPECT_EQ(read_file(path), damaged) << "opened without a check, it is kept";
        }
        if (!d.rebuild_geese) continue;
        // Opening builds it again, and the new file is whole.
        tables = tables_new(dir.path.c_str());
        ASSERT_TRUE(tables_open(*tables, d.rebuild_geese, d.rebuild_check, 0, error, sizeof error))
            << d.what << ": " << error;
        tables_free(tables);
        EXPECT_TRUE(read_file(path) == good) << d.what;
    }
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        EXPECT_EQ(e.path().extension(), ".solve") << e.path();
    }
}

// A file changed under open tables (emptied, cut, or written over in place as cp does) reads as
// damaged: the blocks it lost fail, nothing crashes, and the same bytes written again read right.
TEST(SolveTables, AFileChangedWhileOpenReadsAsDamaged) {
    ScratchFolder dir;
    char error[1400];
    SolveTables* tables = tables_new(dir.path.c_str());
    ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
    SolveLayer layer = {};
    ASSERT_TRUE(table_unpack(tables->files[5], 5, layer));
    tables_free(tables);
    const std::string path = layer_file(dir, 5);
    const std::string good = read_file(path);
    std::string noise = good;
    TestRng rng{5};
    for (char& c : noise) c = static_cast<char>(rng.next());
    struct Change {
        const char* what;
        long size; // cut to this size, or -1
        const std::string* bytes;
        int failed;
    } changes[] = {
        {"emptied", 0, nullptr, 1},
        {"cut to half", static_cast<long>(good.size() / 2), nullptr, 1},
        {"written over with noise", -1, &noise, 1},
        {"written over with its own bytes", -1, &good, 0},
    };
    for (const Change& c : changes) {
        write_file(path, good);
        tables = tables_new(dir.path.c_str());
        ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
        SolveReader* reader = tables_reader(*tables);
        if (c.size >= 0) std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
        if (c.bytes) write_file(path, *c.bytes);
        int wrong = 0;
        for (int side = 0; side < 2; side++) {
            for (uint64_t i = 0; i < layer_states(5); i += kBlockStates) {
                wrong += reader_value(*reader, 5, side, i) != layer.value[side][i];
            }
        }
        EXPECT_EQ(reader->failed, c.failed) << c.what;
        if (!c.failed) {
            EXPECT_EQ(wrong, 0) << c.what;
        }
        reader_free(reader);
        tables_free(tables);
    }
    solve_free_layer(layer);
}

// A build removes the temporaries a killed build left (ours by name, their process gone), and
// keeps those of a build still running and every other file.
TEST(SolveTables, ABuildRemovesTheTemporariesOfKilledBuilds) {
    ScratchFolder dir;
    const std::string alive = std::to_string(getppid());
    const struct {
        std::string name;
        bool kept;
    } files[] = {
        {"meadow-5.solve.2147483646.tmp", false}, {"meadow-8.solve.2147483646.tmp", false},
        {"meadow-6.solve.0.tmp", false},          {"meadow-7.solve." + alive + ".tmp", true},
        {"meadow-9.solve.2147483646.tmp", true},  {"meadow-5.solve.tmp", true},
        {"meadow-5.solve.21x.tmp", true},         {"meadow-5.solve.2147483646.tmp.old", true},
        {"notes.2147483646.tmp", true},
    };
    for (const auto& f : files) write_file(dir.file(f.name), "partial");
    // A link planted under this process's own temporary name is not written through.
    ScratchFolder elsewhere;
    write_file(elsewhere.file("target"), "keep");
    std::filesystem::create_symlink(
        elsewhere.file("target"), dir.file("meadow-5.solve." + std::to_string(getpid()) + ".tmp"));
    char error[1400];
    SolveTables* tables = tables_new(dir.path.c_str());
    ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
    tables_free(tables);
    for (const auto& f : files) {
        EXPECT_EQ(std::filesystem::exists(dir.file(f.name)), f.kept) << f.name;
    }
    EXPECT_TRUE(std::filesystem::exists(layer_file(dir, 5)));
    EXPECT_EQ(read_file(elsewhere.file("target")), "keep");
}

// A number from a /proc/self file, after its key.
uint64_t proc_figure(const char* file, const char* key) {
    uint64_t n = 0;
    std::ifstream in(file);
    for (std::string word; in >> word;) {
        if (word == key) in >> n;
    }
    return n;
}

// Bytes read, and pages touched, by this process so far.
uint64_t io_so_far() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return proc_figure("/proc/self/io", "rchar:") +
           4096 * static_cast<uint64_t>(use.ru_minflt + use.ru_majflt);
}

// Bytes read so far, and bytes of mapped files resident now (the sanitizers' own memory,
// which makes the page faults above noisy, is not a file).
uint64_t file_bytes_so_far() {
    return proc_figure("/proc/self/io", "rchar:") +
           1024 * proc_figure("/proc/self/status", "RssFile:");
}

// A huge file, sparse or with a header that claims it all, is refused by its size before its
// bytes are read or mapped.
TEST(SolveTables, HugeFilesAreRefusedBeforeTheirBytesAreRead) {
    ScratchFolder dir;
    char error[1400];
    SolveTables* tables = tables_new(dir.path.c_str());
    ASSERT_TRUE(tables_open(*tables, 5, 0, 0, error, sizeof error)) << error;
    tables_free(tables);
    const std::string path = layer_file(dir, 5);
    const uintmax_t huge = 4ull << 30;
    const uint64_t claim = huge - 128;
    for (bool forged : {false, true}) {
        std::filesystem::resize_file(path, huge);
        if (forged) overwrite(path, 80, reinterpret_cast<const char*>(&claim), sizeof claim);
        SolveFile file = {};
        int missing = 0;
        const uint64_t before = io_so_far();
        EXPECT_FALSE(table_read(path.c_str(), 5, file, &missing, error, sizeof error));
        EXPECT_LT(io_so_far() - before, 1u << 20) << "forged " << forged;
        EXPECT_NE(std::strstr(error, "has the wrong size"), nullptr) << error;
    }
}

// Opening reads the files' headers and indexes only (a query then reads and decodes the few
// blocks it needs). Readers on several threads share the open tables and read them right.
TEST(SolveTables, OpeningReadsTheIndexesOnlyAndThreadsShareTheTables) {
    BuiltLayers built(6);
    ASSERT_TRUE(built.ok);
    ScratchFolder dir;
    char error[1400];
    for (int count = kSolveMinGeese; count <= 6; count++) {
        ASSERT_TRUE(table_write(layer_file(dir, count).c_str(), count, built.layers[count],
                                built.counts[count], 3, error, sizeof error))
            << error;
    }
    SolveTables* tables = tables_new(dir.path.c_str());
    const uint64_t before = file_bytes_so_far();
    ASSERT_TRUE(tables_open(*tables, 6, 0, 0, error, sizeof error)) << error;
    const uint64_t opening = file_bytes_so_far() - before;
    const uint64_t files = tables->files[5].size + tables->files[6].size;
    EXPECT_LT(opening, files / 8) << "of " << files << " bytes in the files";

    constexpr int kThreads = 4;
    std::atomic<int> wrong{0};
    std::thread threads[kThreads];
    for (int t = 0; t < kThreads; t++) {
        threads[t] = std::thread([&, t] {
            SolveReader* reader = tables_reader(*tables);
            TestRng rng{static_cast<uint64_t>(100 + t)};
            for (int k = 0; k < 4000; k++) {
                const int count = kSolveMinGeese + (k & 1);
                const int side = (k >> 1) & 1;
                const uint64_t i = rng.below(layer_states(count));
                if (reader_value(*reader, count, side, i) != built.layers[count].value[side][i] ||
                    reader_need(*reader, count, side, i) != built.layers[count].need[side][i]) {
                    wrong++;
                }
            }
            if (reader->failed) wrong++;
            reader_free(reader);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    tables_free(tables);
}

TEST(SolveTables, DefaultFolderFromTheCacheVariables) {
    const char* old_cache = std::getenv("XDG_CACHE_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string keep_cache = old_cache ? old_cache : "";
    const std::string keep_home = old_home ? old_home : "";
    char dir[1100];
    char error[200];
    setenv("XDG_CACHE_HOME", "/tmp/cachehome", 1);
    ASSERT_TRUE(tables_default_dir(dir, sizeof dir, error, sizeof error));
    EXPECT_STREQ(dir, "/tmp/cachehome/quillmarsh/tables");
    setenv("XDG_CACHE_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    ASSERT_TRUE(tables_default_dir(dir, sizeof dir, error, sizeof error));
    EXPECT_STREQ(dir, "/home/someone/.cache/quillmarsh/tables");
    // A name that does not fit is refused, not cut to another folder.
    const std::string deep = "/tmp/" + std::string(sizeof dir, 'c');
    setenv("XDG_CACHE_HOME", deep.substr(0, sizeof dir - 19).c_str(), 1);
    EXPECT_TRUE(tables_default_dir(dir, sizeof dir, error, sizeof error));
    setenv("XDG_CACHE_HOME", deep.substr(0, sizeof dir - 18).c_str(), 1);
    EXPECT_FALSE(tables_default_dir(dir, sizeof dir, error, sizeof error));
    EXPECT_STREQ(error, "the cache folder name is too long");
    EXPECT_EQ(tables_new(deep.c_str()), nullptr);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EXPECT_FALSE(tables_default_dir(dir, sizeof dir, error, sizeof error));
    if (old_cache) setenv("XDG_CACHE_HOME", keep_cache.c_str(), 1);
    if (old_home) setenv("HOME", keep_home.c_str(), 1);
}

} // namespace

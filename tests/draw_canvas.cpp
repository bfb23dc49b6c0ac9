// Headless SDL for every drawing test, set up before any test runs.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdlib>

namespace {

struct SdlEnvironment : testing::Environment {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

testing::Environment* const sdl_environment = testing::AddGlobalTestEnvironment(new SdlEnvironment);

} // namespace

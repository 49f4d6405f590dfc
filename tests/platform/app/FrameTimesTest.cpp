#include "platform/app/App.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bc {

// A windowed front end shows the last frame's picture from inside the render hook: the summary's
// simulation time leaves that out as it leaves out the drawing, and the drawing leaves it out too.
TEST(FrameTimes, ThePictureShownInsideAFrameIsNeitherSimulationNorDrawing) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "bonecall-frame-times";
    std::filesystem::remove_all(dir);
    AppOptions o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = (dir / "data").string();
    o.statsFile = (dir / "stats.json").string();
    App app(o);
    app.GetEngine().RegisterScene(1, "empty", [](Scene&) {});
    app.Start();
    app.GetEngine().LoadNow(1);
    using Clock = std::chrono::steady_clock;
    const auto spend = [](double ms) {
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    app.GetEngine().SetRenderHook([&] {
        app.AddPresentTime(spend(60.0));
        app.AddRenderTime(spend(10.0), 1, 1);
    });
    for (int i = 0; i < 5; ++i) app.Frame(1.0f / 60.0f);
    app.GetEngine().SetRenderHook({});
    ASSERT_TRUE(app.Quit());
    std::ifstream in(o.statsFile);
    const nlohmann::json stats = nlohmann::json::parse(in);
    EXPECT_LT(stats["simMsMean"].get<double>(), 40.0);
    EXPECT_GE(stats["renderMsMean"].get<double>(), 10.0);
    EXPECT_LT(stats["renderMsMean"].get<double>(), 50.0);
    std::filesystem::remove_all(dir);
}

}  // namespace bc

#include "platform/render/WindowedRunner.h"

#include "platform/app/FramePacing.h"
#include "platform/app/QualityChooser.h"
#include "platform/app/UrlOpener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Debug.h"
#include "platform/input/InputDriver.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlInput.h"
#include "platform/ui/ScreenPlacement.h"
#include "platform/ui/UiNavigator.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace bc {

namespace {

std::string ScreenshotName(const std::string& dataDir) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return dataDir + "/screenshot-" + stamp + ".png";
}

/// Owns SDL's video side and the window's GL context; undoes them in reverse order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

/// The window is not multisampled: the renderer multisamples its own target when the quality asks
/// for it, so that the quality can change while the game runs.
SDL_Window* CreateWindow(const AppOptions& o) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow("Bonecall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
}

/// CPU time the calling thread has used: on a busy machine it tells the work from the waiting.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int RunWindowed(App& app, std::function<std::vector<StatValue>()> stats, std::function<bool()> load) {
    const AppOptions& options = app.Options();
    Engine& engine = app.GetEngine();
    // The first scene is built while the window and the renderer start, which take as long; an
    // early return below still waits for it (the future's end does).
    std::future<bool> loading;
    if (load) loading = std::async(std::launch::async | std::launch::deferred, std::move(load));

    // The app handles SIGINT, SIGTERM and SIGHUP itself, the same way in both front ends.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool initOk = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // Without a display SDL may fall back to its offscreen driver and "succeed": nobody would see
    // the window, so that counts as no display unless the driver was asked for by name.
    const char* driver = initOk ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                           !std::getenv("SDL_VIDEODRIVER");
    if (!initOk || invisible) {
        std::cerr << "bonecall: no display to open a window on ("
                  << (initOk ? std::string("only the ") + driver + " video driver" : std::string(SDL_GetError()))
                  << "); run with --headless, or under xvfb-run\n";
        SDL_Quit();
        return 2;
    }
    // Pads and rumble are optional: a machine without them still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_HAPTIC);

    Window win;
    win.window = CreateWindow(options);
    if (win.window) win.context = SDL_GL_CreateContext(win.window);
    if (!win.window || !win.context) {
        std::cerr << "bonecall: cannot create a window with an " << (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core")
                  << " context: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_MakeCurrent(win.window, win.context);
    // "No frame cap" also stops waiting for the display's refresh; a cap keeps that wait.
    // A cap given for the run holds over the player's setting.
    auto frameCap = [&options] { return options.frameCap.value_or(FramePacing::FrameCap()); };
    int swapInterval = frameCap() > 0 ? 1 : 0;
    SDL_GL_SetSwapInterval(swapInterval);
    Debug::Log(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    auto renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!renderer->Init(error)) {
        std::cerr << "bonecall: the renderer cannot start: " << error << "\n";
        return 1;
    }
    if (!error.empty()) Debug::LogWarning(error);
    if (loading.valid() && !loading.get()) return 1;
    QualityChooser chooser;
    const bool autoQuality = options.quality == "auto";
    renderer->SetQuality(options.quality == "low" ? RenderQuality::Low : RenderQuality::High);

    DebugOverlay overlay;
    if (!overlay.Init(win.window, win.context)) Debug::LogWarning("the F1 overlay is not available");

    AudioDevice audio;
    if (!options.mute) audio.Open(AudioSystem::Get());
    SdlInput input;
    // The privacy-policy page and the like open in the system's browser, straight through SDL.
    UrlOpener::SetOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Debug::LogWarning("cannot open " + url + ": " + SDL_GetError());
        return false;
    });
    bool focused = true;

    bool wantScreenshot = false;
    int windowW = options.width, windowH = options.height;
    SDL_GetWindowSize(win.window, &windowW, &windowH);

    // The engine pumps the window's events first in every frame, then the input driver turns
    // keys, pad and drag into the joystick.
    // While a replay plays, the recorded input stands in for the player's: the window's events
    // still quit, resize and toggle the overlay.
    app.InstallInputHook([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (overlay.HandleEvent(e)) continue;
            switch (e.type) {
            case SDL_QUIT: app.RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: app.SendApplicationPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: app.SendApplicationPause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    app.SendApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    app.SendApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: app.SendApplicationPause(true); break;
                case SDL_WINDOWEVENT_RESTORED: app.SendApplicationPause(false); break;
                default: break;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                // Esc backs out of an open menu first (the navigator takes it); otherwise it quits.
                if (e.key.keysym.sym == SDLK_ESCAPE && !UiNavigator::Get().HasOpenScreen()) app.RequestQuit();
                if (e.key.keysym.sym == SDLK_F1) overlay.Toggle();
                if (e.key.keysym.sym == SDLK_F12) wantScreenshot = true;
                break;
            default: break;
            }
            SDL_GetWindowSize(win.window, &windowW, &windowH);
            if (!app.Replaying()) input.HandleEvent(e, windowW, windowH);
        }
    });

    int drawableW = 0, drawableH = 0;
    double renderCpuMsSum = 0.0;
    double renderMsSum = 0.0, swapMsSum = 0.0, simMsSum = 0.0, renderMsThisFrame = 0.0, swapMsThisFrame = 0.0;
    // A frame's picture is shown from the next frame's drawing, once its simulation has run (and,
    // at the low quality, its world is set up; see GlRenderer::Render): the rasteriser finishes
    // the picture meanwhile, instead of this thread waiting for it in the swap and the rasteriser
    // waiting for the next frame's drawing after that. The input a picture shows was read as
    // before; it reaches the screen that much later, within a frame of the shorter frames.
    bool pictureWaiting = false, drewThisFrame = false;
    auto showPicture = [&] {
        if (!pictureWaiting) return;
        pictureWaiting = false;
        const auto swap0 = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(win.window);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - swap0).count();
        swapMsSum += ms;
        swapMsThisFrame += ms;
    };
    engine.SetRenderHook([&] {
        drewThisFrame = true;
        SDL_GL_GetDrawableSize(win.window, &drawableW, &drawableH);
        SDL_GetWindowSize(win.window, &windowW, &windowH);
        // Placed after LateUpdate; labels turned towards it in OnPreRender match what is drawn.
        const CameraView& view = CameraBrain::Get().View();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuMs();
        // The swap inside counts as the swap, not as drawing.
        double presentMs = 0.0, presentCpuMs = 0.0;
        renderer->Render(engine.GetScene(), view, drawableW, drawableH, windowW, windowH, [&] {
            const double before = swapMsThisFrame, cpu = ThreadCpuMs();
            showPicture();
            presentMs = swapMsThisFrame - before;
            presentCpuMs = ThreadCpuMs() - cpu;
        });
        app.AddPresentTime(presentMs);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() - presentMs;
        renderMsSum += ms;
        renderMsThisFrame += ms;
        renderCpuMsSum += ThreadCpuMs() - cpu0 - presentCpuMs;
        app.AddRenderTime(ms, renderer->Stats().drawCalls, renderer->Stats().triangles);
    });

    const double limit = options.seconds.value_or(-1.0);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    float dt = 1.0f / 60.0f;
    uint64_t frames = 0;
    double drawCalls = 0.0, triangles = 0.0, shadowTriangles = 0.0, outlineTriangles = 0.0, wallSeconds = 0.0;
    int exitCode = 0;
    while (!app.QuitRequested()) {
        renderMsThisFrame = 0.0;
        swapMsThisFrame = 0.0;
        drewThisFrame = false;
        const auto frameStart = Clock::now();
        // In the background, when the player asked for it, the game stands still: frames of no
        // time keep the window drawn and its events read.
        const bool standStill = !focused && FramePacing::PauseOnFocusLoss();
        app.Frame(standStill ? 0.0f : dt);
        const double simMs = std::max(0.0, std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count() -
                                               renderMsThisFrame - swapMsThisFrame);
        simMsSum += simMs;
        ++frames;
        drawCalls += renderer->Stats().drawCalls;
        triangles += static_cast<double>(renderer->Stats().triangles);
        shadowTriangles += static_cast<double>(renderer->Stats().shadowTriangles);
        outlineTriangles += static_cast<double>(renderer->Stats().outlineTriangles);
        // The frame the run ends on, by time or by the player, is the one a screenshot shows.
        const bool lastFrame = (limit >= 0.0 && engine.TimeSinceStart() + 1e-9 >= limit) || app.QuitRequested();
        if (overlay.Visible())
            overlay.Draw(renderer->Stats(), stats ? stats() : std::vector<StatValue>{},
                         DrawnUiRects(engine.GetScene(), static_cast<float>(windowW), static_cast<float>(windowH)));
        if (wantScreenshot) {
            wantScreenshot = false;
            const std::string path = ScreenshotName(app.DataDir());
            if (app.DataDir().empty()) Debug::LogWarning("no data folder: F12 screenshots are off");
            else if (WriteScreenshot(path, drawableW, drawableH)) Debug::Log("screenshot written to " + path);
            else Debug::LogError("cannot write the screenshot " + path);
        }
        if (lastFrame && !options.screenshot.empty() && !WriteScreenshot(options.screenshot, drawableW, drawableH)) {
            std::cerr << "bonecall: cannot write the screenshot " << options.screenshot << "\n";
            exitCode = 1;
        }
        // The picture goes to the rasteriser now and to the screen in the next frame's render
        // hook; a frame that drew nothing shows the waiting one now, and the last one is shown
        // before the run ends.
        if (drewThisFrame) {
            glFlush();
            pictureWaiting = true;
        }
        if (lastFrame || !drewThisFrame) showPicture();
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        wallSeconds += real;
        overlay.AddFrame(real, static_cast<float>(simMs), static_cast<float>(renderMsThisFrame));
        app.AddWholeFrame(real * 1000.0);
        if (autoQuality && chooser.AddFrame(real * 1000.0)) {
            renderer->SetQuality(RenderQuality::Low);
            char line[120];
            std::snprintf(line, sizeof line, "render quality: low (frames took %.1f ms at high)", chooser.DecidingMedianMs());
            Debug::Log(line);
        }
        dt = real > 0.0f ? real : 1.0f / 60.0f;
        if (lastFrame) break;
        // A minimised window shows nothing and its swap may not wait for a display refresh; a
        // paused one needs few frames.
        if ((SDL_GetWindowFlags(win.window) & SDL_WINDOW_MINIMIZED) || standStill) SDL_Delay(50);
        const int cap = frameCap();
        if (const int wanted = cap > 0 ? 1 : 0; wanted != swapInterval) {
            swapInterval = wanted;
            SDL_GL_SetSwapInterval(swapInterval);
        }
        if (cap > 0) {
            const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    if (frames > 0 && wallSeconds > 0.0) {
        char line[400];
        const double n = static_cast<double>(frames);
        std::snprintf(line, sizeof line,
                      "windowed run: %llu frames, %.1f fps, %.1f draw calls and %.0f triangles per frame (shadow %.0f, "
                      "outline %.0f); per frame %.2f ms simulation, %.2f ms drawing (%.2f ms of it on this thread's CPU), %.2f ms swap, "
                      "%.2f ms in all; quality %s",
                      static_cast<unsigned long long>(frames), n / wallSeconds, drawCalls / n, triangles / n,
                      shadowTriangles / n, outlineTriangles / n, simMsSum / n, renderMsSum / n, renderCpuMsSum / n, swapMsSum / n,
                      wallSeconds * 1000.0 / n, RenderQualityName(renderer->Quality()));
        Debug::Log(line);
    }
    if (!app.Quit()) exitCode = 1;
    engine.SetRenderHook({});
    engine.SetInputHook({});
    UrlOpener::SetOpener({});
    audio.Close();
    return exitCode;
}

}  // namespace bc

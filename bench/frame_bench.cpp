// Cost of one frame of drawing on the headless (software) path: clear, a full-screen
// picture and 200 rotated, alpha-blended sprites; and the same drawing done by SDL's own
// software renderer with its own calls, in the same run, to compare against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <SDL.h>

#include "platform/sdl_platform.h"

namespace {

// Red rises with x and green with y. When round is set, alpha is 200 inside a circle of radius w/2
// around the middle and 0 outside; the radius uses only the width, so the circle is whole only for
// square sizes like the 48 x 48 sprite. For example, pixel (0, 24) of a 48-wide sprite has dx =
// -24, and 576 is not below 576, so it is transparent.
std::shared_ptr<TPixmap> Gradient(int w, int h, bool round) {
    auto pixmap = std::make_shared<TPixmap>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixmap->At(x, y);
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = 128;
            const float dx = float(x) - float(w) / 2, dy = float(y) - float(h) / 2;
            p[3] = round ? (dx * dx + dy * dy < float(w * w) / 4 ? 200 : 0) : 255;
        }
    }
    return pixmap;
}

void BM_HeadlessFrame(benchmark::State& state) {
    TSdlPlatform platform(true);
    platform.OpenDisplay(800, 600, false);
    auto background = platform.CreateImageFromPixmap(Gradient(800, 600, false));
    auto sprite = platform.CreateImageFromPixmap(Gradient(48, 48, true));
    // Drawing around its middle matches the 24-pixel offset in the SDL renderer's frame, so both
    // frames put each sprite at the same place.
    sprite->MidHandle();
    int frame = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform.Cls();
        platform.SetRotation(0);
        platform.SetAlpha(1);
        platform.DrawImage(*background, 0, 0);
        platform.SetAlpha(0.7f);
        for (int i = 0; i < 200; ++i) {
            // Angles differ per sprite and advance 3 degrees per frame, so frames don't repeat.
            // For example, sprite 1 at frame 2 turns (37 + 6) % 360 = 43 degrees.
            platform.SetRotation(float((i * 37 + frame * 3) % 360));
            // Positions are fixed per sprite and stay on the screen. For example, sprite 10 lands
            // at 970 % 800 = 170 and 530 % 600 = 530.
            platform.DrawImage(*sprite, float((i * 97) % 800), float((i * 53) % 600));
        }
        platform.Flip(false);
        // Only clear through Flip is timed, so it sums into totalMs for the ms_per_frame counter.
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ++frame;
    }
    // The max with 1 keeps the division defined when no iteration ran. The budget is one 60 Hz
    // frame, so 8.33 ms reports 50.
    const double msPerFrame = totalMs / double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = msPerFrame;
    state.counters["budget_pct"] = 100.0 * msPerFrame / (1000.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// The surface borrows the pixmap's bytes at 4 per pixel. The texture is made from it, so the
// surface can be freed at once. Blend mode gives the alpha blending that the platform's frame
// does.
SDL_Texture* Upload(SDL_Renderer* renderer, const TPixmap& pixmap) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixmap.pixels.data()), pixmap.width, pixmap.height, 32,
        pixmap.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// The frame above, drawn by SDL's software renderer straight: one copy for the picture and
// one turned copy per sprite, around the sprite's middle.
void BM_HeadlessFrameSdlRenderer(benchmark::State& state) {
    SDL_Surface* frameSurface =
        SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frameSurface);
    const auto backgroundPixels = Gradient(800, 600, false);
    const auto spritePixels = Gradient(48, 48, true);
    SDL_Texture* background = Upload(renderer, *backgroundPixels);
    SDL_Texture* sprite = Upload(renderer, *spritePixels);
    // 0.7 * 255 + 0.5 truncates to 179, the nearest byte to the platform's SetAlpha(0.7f).
    SDL_SetTextureAlphaMod(sprite, Uint8(0.7f * 255 + 0.5f));
    int frame = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (int i = 0; i < 200; ++i) {
            // With a null centre, SDL turns the copy around the rectangle's middle, which the -24
            // offsets put on the same point as the sprite's handle.
            const SDL_FRect at{float((i * 97) % 800) - 24, float((i * 53) % 600) - 24, 48, 48};
            SDL_RenderCopyExF(renderer, sprite, nullptr, &at, double((i * 37 + frame * 3) % 360),
                              nullptr, SDL_FLIP_NONE);
        }
        // Flushing makes the queued copies run inside the timed span.
        SDL_RenderFlush(renderer);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ++frame;
    }
    // The renderer is destroyed before the surface it draws into.
    SDL_DestroyTexture(sprite);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frameSurface);
    const double msPerFrame = totalMs / double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = msPerFrame;
    state.counters["budget_pct"] = 100.0 * msPerFrame / (1000.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrameSdlRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

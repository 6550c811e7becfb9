#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/cpu_render_backend.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// 200x200 game art: an opaque disc with a soft edge on a transparent ground.
std::unique_ptr<Texture2D> Disc(FilterMode filter) {
  auto texture = std::make_unique<Texture2D>(200, 200);
  texture->filterMode = filter;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const float edge = (100.f - std::hypot(x - 99.5f, y - 99.5f)) / 2.f;
      const uint8_t alpha = edge <= 0.f ? 0 : edge >= 1.f ? 255 : static_cast<uint8_t>(255 * edge);
      texture->SetPixel32(x, y, Color32{200, static_cast<uint8_t>(x), static_cast<uint8_t>(y), alpha});
    }
  texture->Apply();
  return texture;
}

// A quad of w x h pixels centred on (cx, cy), turned by `degrees`.
void Quad(Vertex* v, float cx, float cy, float w, float h, float degrees, Color32 color) {
  const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i)
    v[i] = Vertex{cx + local[i][0] * c - local[i][1] * s, cy + local[i][0] * s + local[i][1] * c, uv[i][0], uv[i][1],
                  color};
}

// Draws 40 quads of size x size pixels across the screen per iteration, each turned by
// `degrees`; `moving` shifts them by a fraction of a pixel every frame, so that nothing can
// be reused from the frame before. Reports pixels drawn per second.
void DrawQuads(benchmark::State& state, const Texture2D* texture, float size, float degrees, Color32 tint, bool moving,
               BlendMode blend = BlendMode::Alpha) {
  CpuRenderBackend backend(kWidth, kHeight);
  Vertex v[4];
  int frame = 0;
  for (auto _ : state) {
    const float shift = moving ? 0.37f * static_cast<float>(frame % 16) : 0.f;
    for (int i = 0; i < 40; ++i) {
      Quad(v, 60.5f + 47.f * static_cast<float>(i % 10) + shift, 120.3f + 190.f * static_cast<float>(i / 10), size,
           size, degrees, tint);
      backend.DrawTriangles(texture, v, 4, kQuadIndices, 6, blend);
    }
    backend.Present();
    ++frame;
  }
  state.counters["pixels"] = benchmark::Counter(40.0 * size * size, benchmark::Counter::kIsIterationInvariantRate);
}

// A clear waits for what follows it (a picture over the whole screen leaves it out); the
// one-pixel read makes each one happen.
void BM_CpuClearScreen(benchmark::State& state) {
  CpuRenderBackend backend(kWidth, kHeight);
  std::vector<Color32> pixel;
  for (auto _ : state) {
    backend.Clear(Color(0.9f, 0.8f, 0.85f, 1));
    backend.ReadPixels(IntRect{0, 0, 1, 1}, pixel);
  }
  state.counters["pixels"] = benchmark::Counter(kWidth * kHeight, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CpuClearScreen)->Unit(benchmark::kMicrosecond);

// Texel for pixel: a straight copy with blending.
void BM_CpuUprightOneToOne(benchmark::State& state) {
  auto texture = Disc(FilterMode::Bilinear);
  DrawQuads(state, texture.get(), 200, 0, Color32{255, 255, 255, 255}, false);
}
BENCHMARK(BM_CpuUprightOneToOne)->Unit(benchmark::kMicrosecond);

// Scaled by 0.96 and tinted: bilinear from the texture every frame while moving, from a
// scaled copy once at rest.
void BM_CpuUprightScaled(benchmark::State& state) {
  auto texture = Disc(FilterMode::Bilinear);
  DrawQuads(state, texture.get(), 192, 0, Color32{255, 220, 235, 230}, state.range(0) != 0);
}
BENCHMARK(BM_CpuUprightScaled)->Arg(1)->Arg(0)->ArgName("moving")->Unit(benchmark::kMicrosecond);

// Turned pictures, as rig pieces are, bilinear or nearest.
void BM_CpuTurned(benchmark::State& state) {
  auto texture = Disc(state.range(0) != 0 ? FilterMode::Bilinear : FilterMode::Point);
  DrawQuads(state, texture.get(), 120, 33, Color32{255, 255, 255, 255}, true);
}
BENCHMARK(BM_CpuTurned)->Arg(1)->Arg(0)->ArgName("bilinear")->Unit(benchmark::kMicrosecond);

// Turned pictures as a dressed doll has them: 40 different 400x400 pictures, each with a
// transparent margin, more texels than the caches hold, drawn at about their own size.
void BM_CpuTurnedManyPictures(benchmark::State& state) {
  constexpr int kSide = 400;
  std::vector<std::unique_ptr<Texture2D>> pictures;
  for (int k = 0; k < 40; ++k) {
    auto texture = std::make_unique<Texture2D>(kSide, kSide);
    texture->filterMode = FilterMode::Bilinear;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const float edge = (kSide * 0.45f - std::hypot((x - kSide / 2.f) * 0.8f, y - kSide / 2.f)) / 2.f;
        const uint8_t alpha = edge <= 0.f ? 0 : edge >= 1.f ? 255 : static_cast<uint8_t>(255 * edge);
        texture->SetPixel32(x, y, Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(k * 6),
                                          alpha});
      }
    texture->Apply();
    pictures.push_back(std::move(texture));
  }
  CpuRenderBackend backend(kWidth, kHeight);
  Vertex v[4];
  int frame = 0;
  constexpr float kSize = 360;
  for (auto _ : state) {
    const float shift = 0.37f * static_cast<float>(frame % 16);
    for (int i = 0; i < 40; ++i) {
      Quad(v, 90.5f + 90.f * static_cast<float>(i % 5) + shift, 150.3f + 95.f * static_cast<float>(i / 5), kSize,
           kSize, 11.f + 9.f * static_cast<float>(i), Color32{255, 255, 255, 255});
      backend.DrawTriangles(pictures[static_cast<size_t>(i)].get(), v, 4, kQuadIndices, 6);
    }
    backend.Present();
    ++frame;
  }
  state.counters["pixels"] = benchmark::Counter(40.0 * kSize * kSize, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CpuTurnedManyPictures)->Unit(benchmark::kMicrosecond);

// Plain colour panels, opaque and see-through.
void BM_CpuPlainColour(benchmark::State& state) {
  const uint8_t alpha = static_cast<uint8_t>(state.range(0));
  DrawQuads(state, nullptr, 160, 0, Color32{250, 200, 220, alpha}, false);
}
BENCHMARK(BM_CpuPlainColour)->Arg(255)->Arg(200)->ArgName("alpha")->Unit(benchmark::kMicrosecond);

// Additive particles: small turned quads.
void BM_CpuAdditiveTurned(benchmark::State& state) {
  auto texture = Disc(FilterMode::Bilinear);
  DrawQuads(state, texture.get(), 40, 20, Color32{255, 200, 120, 160}, true, BlendMode::Additive);
}
BENCHMARK(BM_CpuAdditiveTurned)->Unit(benchmark::kMicrosecond);

}  // namespace

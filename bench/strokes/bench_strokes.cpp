// Stroke drawing costs per kind: outline construction alone, and txdrw as the composition
// calls it (clear the glyph canvas, construct, fill). The clear alone is measured too, so that
// the fill's share can be read off.
#include "strokes/outline.h"
#include "strokes/txdrw.h"

#include <benchmark/benchmark.h>


#include <string>

namespace {

struct Sample {
  const char* name;
  const char* descriptor;
};

// One typical descriptor per kind, and the two largest outlines.
const Sample kSamples[] = {
    {"bar", "!"},
    {"bar_slanted", "!7258"},
    {"ring", "@5"},
    {"hooked_ring", "@61205"},
    {"half_ring_arms", "@693"},
    {"spiral", "&01"},
    {"spiral_polygonal", "&52"},
    {"wave", "$"},
    {"star", "#01"},
    {"polygon_ring", "#521"},
    {"knot_path", "~2QX0Ai"},
    {"knot_path_13", "~7A1A1A1A1A1A1A"},
    {"profile_band", "%01234567890"},
    {"blank", "Z"},
};

mh::GText ascii(const char* s) {
  mh::GText t;
  for (; *s; ++s) t.push_back(static_cast<unsigned char>(*s));
  return t;
}

void construct(benchmark::State& state, const char* descriptor) {
  const mh::GText text = ascii(descriptor);
  for (auto _ : state) {
    mh::Outline o = mh::buildOutline(text);
    benchmark::DoNotOptimize(o);
  }
}

void drawStroke(benchmark::State& state, const char* descriptor) {
  const mh::GText text = ascii(descriptor);
  mh::Surface file0(mh::kGlyphCanvasSize, mh::kGlyphCanvasSize);
  for (auto _ : state) {
    mh::txdrw(text, file0);
    benchmark::ClobberMemory();
  }
}

void clearCanvas(benchmark::State& state) {
  mh::Surface file0(mh::kGlyphCanvasSize, mh::kGlyphCanvasSize);
  for (auto _ : state) {
    file0.clear();
    benchmark::ClobberMemory();
  }
}

}  // namespace

// The benchmarks are registered per sample, before the shared main runs them.
const bool registered = [] {
  for (const Sample& s : kSamples)
    benchmark::RegisterBenchmark((std::string("construct/") + s.name).c_str(), construct, s.descriptor);
  for (const Sample& s : kSamples)
    benchmark::RegisterBenchmark((std::string("txdrw/") + s.name).c_str(), drawStroke, s.descriptor);
  benchmark::RegisterBenchmark("clear_glyph_canvas", clearCanvas);
  return true;
}();

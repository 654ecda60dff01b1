#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/lex_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {
namespace {

namespace dw = data_writers;

struct Colour {
  std::uint8_t r, g, b;
};

dw::Bytes GlowBmx(Colour centre, float sharpness) {
  dw::Bmx bmx;
  bmx.frames.push_back(dw::TgaFrame(dw::GlowImage(32, centre.r, centre.g, centre.b, sharpness)));
  return dw::WriteBmx(bmx);
}

// Four frames of a spark going from white through yellow to red.
dw::Bytes SparkBmx() {
  dw::Bmx bmx;
  bmx.frameRate = 8;
  const Colour steps[] = {{255, 255, 255}, {255, 240, 140}, {255, 170, 60}, {220, 60, 30}};
  for (const Colour& c : steps) bmx.frames.push_back(dw::TgaFrame(dw::GlowImage(16, c.r, c.g, c.b, 2.0f)));
  return dw::WriteBmx(bmx);
}

// Bright along the middle of the strip (u = 0.5), dark at its edges.
dw::Bytes BoltBmx() {
  dw::Image image = dw::SolidImage(16, 4, 4, 0, 0, 0, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const float k = std::pow(1.0f - std::fabs((x + 0.5f) / 8.0f - 1.0f), 2.0f);
      std::uint8_t* p = image.At(x, y);
      p[0] = static_cast<std::uint8_t>(190 * k + 60 * k * k);
      p[1] = static_cast<std::uint8_t>(210 * k + 40 * k * k);
      p[2] = 255;
      p[3] = static_cast<std::uint8_t>(255 * k);
    }
  dw::Bmx bmx;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

// A flat ring around the y axis whose four key frames widen it.
dw::Bytes RingBlk() {
  constexpr int kSegments = 24;
  dw::Blk blk;
  blk.kind = 1;
  blk.animSpeed = 4;
  blk.textures = {"ring.bmx"};
  dw::BlkLayer layer;
  for (int part = 0; part < 4; ++part) {
    const float inner = 20.0f + 12.0f * part, outer = inner + 10.0f + 4.0f * part;
    dw::BlkFrame frame;
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 6.2831853f * s / kSegments;
      frame.positions.insert(frame.positions.end(), {inner * std::sin(a), 2, inner * std::cos(a)});
      frame.positions.insert(frame.positions.end(), {outer * std::sin(a), 2, outer * std::cos(a)});
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      const std::uint32_t i = s * 2;
      frame.indices.insert(frame.indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
      if (part > 0) continue;
      const float u0 = static_cast<float>(s) / kSegments, u1 = static_cast<float>(s + 1) / kSegments;
      layer.slots.insert(layer.slots.end(), {0, 0});
      layer.uv.insert(layer.uv.end(), {u0, 0, u0, 1, u1, 1, u0, 0, u1, 1, u1, 0});
    }
    dw::ComputeNormals(frame);
    blk.frames.push_back(frame);
  }
  blk.layers = {layer};
  dw::ComputeBounds(blk);
  return dw::WriteBlk(blk);
}

dw::Bytes RingBmx() {
  dw::Image image = dw::SolidImage(32, 8, 4, 0, 0, 0, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const float across = 1.0f - std::fabs((y + 0.5f) / 4.0f - 1.0f);
      const float along = 0.6f + 0.4f * std::sin(x * 6.2831853f / 8.0f);
      const float k = across * along;
      std::uint8_t* p = image.At(x, y);
      p[0] = static_cast<std::uint8_t>(120 * k), p[1] = static_cast<std::uint8_t>(230 * k);
      p[2] = static_cast<std::uint8_t>(255 * k), p[3] = static_cast<std::uint8_t>(255 * k);
    }
  dw::Bmx bmx;
  bmx.scroll = true;
  bmx.scrollU = 0.5f;
  bmx.repeat = true;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

// An element drawing `resource` in bursts of `count` particles each living `life`.
dw::EmxElementBytes Element(const std::string& resource, float period, float life, int count) {
  dw::EmxElementBytes e;
  e.SetResourceFile(resource);
  e.SetBurstPeriod(period);
  e.SetParticleLife(life);
  e.SetBurstCount(count);
  e.SetFixedOrientation(true);
  e.SetDoubleSided(true);
  return e;
}

void FadeOut(dw::EmxElementBytes& e) {
  e.SetLinearOpacity(true);
  e.SetOpacityStart(1);
  e.SetOpacityEnd(0);
}

// Stays where it is spawned for `lifetime` seconds: one layer emitting one
// emitter of each element once.
dw::Emx TimedEmx(const std::string& name, float lifetime, const std::vector<dw::EmxElementBytes>& elements) {
  dw::Emx emx = dw::NewEmx(name);
  emx.header.SetMotionType(1);
  emx.header.SetLifetime(lifetime);
  dw::EmxLayer layer;
  layer.record.SetBurstPeriod(1);
  layer.record.SetEmitterLife(lifetime);
  layer.record.SetBurstCount(1);
  layer.record.SetSingleBurst(true);
  layer.elements = elements;
  emx.layers = {layer};
  return emx;
}

// One of the glow's two crossed quads, breathing in size and brightness.
dw::EmxElementBytes GlowQuad(float turn) {
  dw::EmxElementBytes e = Element("glow.bmx", 1, 1, 1);
  e.SetSustained(true);
  e.SetOrientationY(turn);
  e.SetUseColour(true);
  e.SetColour(1.0f, 0.8f, 0.5f);
  e.SetPulseOpacity(true);
  e.SetOpacityMax(1), e.SetOpacityMin(0.55f), e.SetOpacityHalfPeriod(1.3f);
  e.SetAnimateScale(true);
  e.SetPulseScale(true);
  e.SetPulseMax(7), e.SetPulseMin(6), e.SetPulseHalfPeriod(1.3f);
  return e;
}

// The warm glow of the map's emitter: it neither moves nor ages, and lights
// the ground around it.
dw::Emx GlowEmx() {
  dw::Emx emx = TimedEmx("glow.emx", 1, {GlowQuad(0), GlowQuad(90)});
  emx.header.SetMotionType(2);
  dw::EmxLayerBytes& layer = emx.layers[0].record;
  layer.SetLight(true);
  layer.SetLightRange(350);
  layer.SetLightRed(255), layer.SetLightGreen(190), layer.SetLightBlue(110);
  return emx;
}

// Lightning from the effect's position to its target for 0.6 s.
dw::Emx BoltEmx() {
  dw::EmxElementBytes e = Element("bolt.lex", 0.08f, 0.08f, 2);
  e.SetUseColour(true);
  e.SetColour(0.7f, 0.85f, 1.0f);
  return TimedEmx("bolt.emx", 0.6f, {e});
}

// The key-framed ring, widening four times a second and fading.
dw::Emx RingEmx() {
  dw::EmxElementBytes e = Element("ring.blk", 2, 1.5f, 1);
  e.SetSustained(true);
  e.SetResourceAnimation(true);
  FadeOut(e);
  return TimedEmx("ring.emx", 1.5f, {e});
}

// Flies to its target trailing fire, then the flash follows there.
dw::Emx FireballEmx() {
  dw::EmxElementBytes e = Element("fireball.bmx", 0.02f, 0.4f, 1);
  FadeOut(e);
  e.SetAnimateScale(true);
  e.SetLinearScale(true);
  e.SetScaleStart(1.6f), e.SetScaleRate(-3);
  e.SetUseDirection(true);
  e.SetDirectionMode(2);
  e.SetSpeedMax(40), e.SetSpeedMin(10);
  dw::Emx emx = TimedEmx("fireball.emx", 10, {e});
  emx.header.SetMotionType(0);
  emx.header.SetSpeed(600);
  emx.header.SetFollowUpName("flash.emx");
  return emx;
}

// A burst of sparks flung outward on a ring.
dw::Emx FlashEmx() {
  dw::EmxElementBytes e = Element("flash.bmx", 1, 0.35f, 12);
  e.SetSpreadShape(2);
  e.SetEvenAngle(true);
  e.SetAngleMax(360), e.SetAngleMin(0);
  e.SetRadiusMax(20), e.SetRadiusMin(10);
  e.SetUseDirection(true);
  e.SetSpeedMax(300), e.SetSpeedMin(200);
  FadeOut(e);
  return TimedEmx("flash.emx", 0.25f, {e});
}

// Sparks rising around a character that appears, each running its colours.
dw::Emx SpawnEmx() {
  dw::EmxElementBytes e = Element("spark.bmx", 0.05f, 0.8f, 6);
  e.SetSpreadShape(2);
  e.SetAngleMax(360), e.SetAngleMin(0);
  e.SetRadiusMax(45), e.SetRadiusMin(30);
  e.SetUseGravity(true);
  e.SetGravity(-140);  // upwards
  e.SetResourceAnimation(true);
  FadeOut(e);
  return TimedEmx("spawn.emx", 1.2f, {e});
}

// A column of sparks rising around a character whose level rose.
dw::Emx LevelUpEmx() {
  dw::EmxElementBytes e = Element("spark.bmx", 0.03f, 1.2f, 10);
  e.SetSpreadShape(2);
  e.SetAngleMax(360), e.SetAngleMin(0);
  e.SetRadiusMax(60), e.SetRadiusMin(40);
  e.SetUseGravity(true);
  e.SetGravity(-220);  // upwards
  e.SetResourceAnimation(true);
  FadeOut(e);
  return TimedEmx("levelup.emx", 2.0f, {e});
}

// The burst of a struck character, in the colour of the striker's element.
dw::Emx HitEmx(const std::string& name, const std::string& texture) {
  dw::EmxElementBytes e = Element(texture, 1, 0.3f, 8);
  e.SetUseDirection(true);
  e.SetSpeedMax(260), e.SetSpeedMin(160);
  FadeOut(e);
  return TimedEmx(name, 0.25f, {e});
}

}  // namespace

bool WriteEffects(const std::string& dataRoot) {
  const std::string folder = dataRoot + "/Sfx/emx/";
  const struct {
    const char* name;
    dw::Bytes bytes;
  } files[] = {
      {"texture/glow.bmx", GlowBmx({255, 230, 170}, 0.7f)},
      {"texture/fireball.bmx", GlowBmx({255, 150, 50}, 1.3f)},
      {"texture/flash.bmx", GlowBmx({220, 235, 255}, 2.2f)},
      {"texture/spark.bmx", SparkBmx()},
      {"mesh/ring.blk", RingBlk()},
      {"mesh/ring.bmx", RingBmx()},
      {"lighting/bolt.lex", dw::WriteLex({.name = "bolt.lex", .texture = "bolt.bmx"})},
      {"lighting/bolt.bmx", BoltBmx()},
      {"glow.emx", dw::WriteEmx(GlowEmx())},
      {"bolt.emx", dw::WriteEmx(BoltEmx())},
      {"ring.emx", dw::WriteEmx(RingEmx())},
      {"fireball.emx", dw::WriteEmx(FireballEmx())},
      {"flash.emx", dw::WriteEmx(FlashEmx())},
      {"spawn.emx", dw::WriteEmx(SpawnEmx())},
      {"texture/ice.bmx", GlowBmx({150, 210, 255}, 1.8f)},
      {"levelup.emx", dw::WriteEmx(LevelUpEmx())},
      {"war_fire.emx", dw::WriteEmx(HitEmx("war_fire.emx", "fireball.bmx"))},
      {"war_ice.emx", dw::WriteEmx(HitEmx("war_ice.emx", "ice.bmx"))},
      {"war_lighting.emx", dw::WriteEmx(HitEmx("war_lighting.emx", "flash.bmx"))},
  };
  for (const auto& file : files) {
    if (!Save(folder + file.name, file.bytes)) return false;
  }
  return true;
}

}  // namespace sample_data

#pragma once
// Live elements, layers and effects over the effect fixture's services: one
// white texture "dot.bmx" to draw particles with, and templates read from
// ".emx" files written for the test.

#include <cstring>
#include <memory>
#include <string>

#include "client/world/effect_element.h"
#include "client/world/effect_layer.h"
#include "client/world/effect_object.h"
#include "tests/client/world/effect_fixture.h"

namespace effect_testing {

class EffectRuntimeTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    WriteEmxFile("texture/dot.bmx", FramesBmx({Rgb(255, 255, 255)}));
  }
  void TearDown() override {
    for (auto& effect : live_) effect->DeleteLayers();
    for (auto& effect : templates_) effect->ClearLayers();
  }

  CEffectRes* Dot() { return cache_.Get(cache_.LoadByName("dot.bmx")); }

 public:
  // An element drawing "dot.bmx" with long-lived single particles unless
  // the test changes them.
  static dw::EmxElementBytes DotElement() {
    dw::EmxElementBytes e;
    e.SetResourceFile("dot.bmx");
    e.SetBurstPeriod(100);
    e.SetParticleLife(100);
    e.SetBurstCount(1);
    e.SetFixedOrientation(true);
    return e;
  }
  // One layer emitting one emitter of each element once, unless changed.
  static dw::EmxLayer OnceLayer(std::initializer_list<dw::EmxElementBytes> elements) {
    dw::EmxLayer layer;
    layer.record.SetBurstPeriod(1);
    layer.record.SetEmitterLife(100);
    layer.record.SetBurstCount(1);
    layer.record.SetSingleBurst(true);
    layer.elements = elements;
    return layer;
  }
  // A template that stays where it is spawned, with one such layer.
  static dw::Emx StillEmx(const std::string& name, std::initializer_list<dw::EmxElementBytes> elements) {
    dw::Emx emx = dw::NewEmx(name);
    emx.header.SetMotionType(2);
    emx.layers = {OnceLayer(elements)};
    return emx;
  }

 protected:
  // The template read back from its file.
  const CEffect& Template(const dw::Emx& emx) {
    const std::string name = "t" + std::to_string(templates_.size()) + ".emx";
    WriteEmxFile(name, dw::WriteEmx(emx));
    templates_.push_back(std::make_unique<CEffect>());
    EXPECT_EQ(templates_.back()->LoadEmx(name), 1);
    return *templates_.back();
  }
  CEffect& Spawn(const dw::Emx& emx, const gVector3& position, const gVector3& target) {
    const CEffect& source = Template(emx);
    live_.push_back(std::make_unique<CEffect>());
    live_.back()->InitInstance(source, position, target);
    return *live_.back();
  }
  static void Run(CEffect& effect, int updates, float dt) {
    frameSeconds = dt;
    for (int i = 0; i < updates; ++i) effect.Update();
  }

  std::vector<std::unique_ptr<CEffect>> templates_;
  std::vector<std::unique_ptr<CEffect>> live_;
};

// A live element of a template element with the record's bytes, at the origin.
class LiveElement {
 public:
  LiveElement(const dw::EmxElementBytes& bytes, CEffectRes* resource) {
    std::memcpy(source_.AllocRecord().bytes, bytes.bytes.data(), EmxElementRecord::kSize);
    source_.BindResource(resource);
    live_.InitInstance(source_, gVector3(), gVector3());
  }
  ~LiveElement() { live_.FreeInstances(); }

  void Run(int updates, float dt) {
    frameSeconds = dt;
    for (int i = 0; i < updates; ++i) live_.Update();
  }
  CEffectElement& operator*() { return live_; }
  CEffectElement* operator->() { return &live_; }
  const CEffectInst& First() const { return *live_.GetParticles().head; }

 private:
  CEffectElement source_;
  CEffectElement live_;
};

}  // namespace effect_testing

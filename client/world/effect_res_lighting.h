#pragma once
// The effect resource of a ".lex" lighting file: every particle becomes a
// bolt, a ribbon of textured quads that zigzags from the particle's
// position to its target. The shape is drawn from the effect random table
// once, on the particle's first update, and kept for its life.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/core/tex.h"
#include "client/world/effect_res.h"

// The whole lighting file: 100 bytes, little-endian.
struct LexRecord {
  static constexpr std::size_t kSize = 100;
  static constexpr std::size_t kNameSize = 32;
  // Bends and segments size each particle's buffers; they are held to this.
  static constexpr std::int32_t kMaxPoints = 1000;

  std::string name;     // the resource's name
  std::string texture;  // file name of the strip's texture, in the same folder
  float widthMax = 0;   // half-width range of a quad
  float widthMin = 0;
  std::int32_t bends = 0;     // bend points between the two ends
  std::int32_t segments = 0;  // jitter points between the ends; segments + 1 quads
  float bendMax = 0;          // distance range of a bend point from the straight line
  float bendMin = 0;
  float jitterMax = 0;  // distance range of a jitter point from the bent line
  float jitterMin = 0;

  // False when fewer than kSize bytes are there. Names end at their first
  // zero byte or their field's end.
  bool Read(const std::uint8_t* data, std::size_t length);
};

class CEffectResLighting : public CEffectRes {
 public:
  CEffectResLighting();
  ~CEffectResLighting() override;

  // The record's name field (empty without a record).
  const std::string& GetName() const override;
  void Release() override;
  // Reads the record, then its texture from the current folder (a texture
  // that cannot be read is fatal). A lighting file that cannot be read
  // leaves the resource without record and texture: it draws nothing.
  void Load(const std::string& fileName) override;
  // Builds the bolt of every particle that has none yet.
  void UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) override;
  void GatherInstances(CEffectInstList& particles, const EmxElementRecord& record, CEffectBatch& batch) override;
  void FreeInstance(CEffectInst* inst) override { FreeSlot(inst); }
  // A pool slot without buffers: the bolt is built on the first update.
  CEffectInst* CreateInstance(const EmxElementRecord&) override { return AllocSlot(); }

  // Reads the record from the file in the current folder; false (and no
  // record) when it cannot be read or is shorter than a record.
  bool ReadLex(const std::string& fileName);
  // The particle's vertices, texture coordinates and colours, relative to
  // its position. A target less than 0.001 from the position (or out of
  // range) gives an empty bolt.
  void BuildStrip(CEffectInst& inst, const EmxElementRecord& record) const;

  const LexRecord* GetRecord() const { return m_record.get(); }
  const gTex* GetTexture() const { return m_texture.get(); }

 private:
  std::unique_ptr<LexRecord> m_record;
  std::unique_ptr<gTex> m_texture;
};

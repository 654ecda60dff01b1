#include "client/world/effect_object.h"

#include <algorithm>

#include "client/core/archive_mem.h"
#include "client/core/util.h"
#include "client/world/effect_res_mgr.h"

namespace {

// A layer record and its element count: less cannot hold a layer.
constexpr std::size_t kMinLayerBytes = EmxLayerRecord::kSize + 4;

// A count from the file, cut to what the remaining bytes can hold.
std::uint32_t CountThatFits(gArchiveMem& in, std::size_t itemBytes) {
  const std::uint32_t count = in.ReadU32();
  return static_cast<std::uint32_t>(std::min<std::size_t>(count, in.Remaining() / itemBytes));
}

void BindToResource(CEffectElement& element) {
  CEffectResMgr* cache = CEffectResMgr::GetInstance();
  if (!cache) return;
  element.BindResource(cache->Get(cache->LoadByName(element.GetRecord()->ResourceFile())));
}

}  // namespace

CEffect::CEffect() = default;
CEffect::~CEffect() = default;

int CEffect::LoadEmx(const std::string& fileName) {
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (!gUtil::ReadFile(fileName, &data, &length)) return 0;
  const std::unique_ptr<unsigned char[]> owned(data);
  gArchiveMem in(data, length);
  if (!in.Holds(1, EmxHeader::kSize)) return 0;
  if (!m_ownedHeader) m_ownedHeader = std::make_unique<EmxHeader>();
  m_header = m_ownedHeader.get();
  in.ReadBytes(m_ownedHeader->bytes, EmxHeader::kSize);
  if (m_header->Version() != EmxHeader::kVersion) return 0;
  const std::uint32_t layers = CountThatFits(in, kMinLayerBytes);
  for (std::uint32_t i = 0; i < layers && in.Remaining() >= kMinLayerBytes; ++i) ReadLayer(in);
  return 1;
}

void CEffect::ReadLayer(gArchiveMem& in) {
  CEffectLayer& layer = AddLayer();
  in.ReadBytes(layer.AllocRecord().bytes, EmxLayerRecord::kSize);
  const std::uint32_t elements = CountThatFits(in, EmxElementRecord::kSize);
  for (std::uint32_t i = 0; i < elements; ++i) {
    CEffectElement& element = layer.AddElement();
    in.ReadBytes(element.AllocRecord().bytes, EmxElementRecord::kSize);
    BindToResource(element);
  }
}

CEffectLayer& CEffect::AddLayer() {
  m_layers.push_back(std::make_unique<CEffectLayer>());
  return *m_layers.back();
}

void CEffect::ClearLayers() {
  m_layers.clear();
  m_header = nullptr;
  m_ownedHeader.reset();
}

/*
 * Loads a map file in two stages: File::Read parses and checks the whole buffer, then the Apply
 * and Load methods move the result into the map control, so a malformed file replaces nothing
 * there. The parsed File still points into the raw buffer for the tile and height grids, so that
 * buffer must outlive ApplyGrid. The steps depend on each other: the header supplies the folder
 * for texture and mesh paths, the meshes must be in place before objects point to them, and the
 * lighting must run before the corner normals are freed.
 */
#include "client/world/archive_map.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/archive_mem.h"
#include "client/core/notice.h"
#include "client/core/script_base.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/light_gen.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "platform/random.h"

namespace {

const char kMapMissing[] = "[E1036] 맵파일을 찾을 수 없습니다. = %s";
const char kNoDefaultTexture[] = "default.bmx를 반드시 사용할것!";
const char kSoundFailed[] = "[E1038 ParseTexScript] 사운드 생성 실패 = %s";
const char kSoundRecordFailed[] = "[E1039 ParseTexScript] 사운드 SFX 생성 실패 = %s";
const char kMagic[] = "RpgMap";
const char kDefaultTexture[] = "default.bmx";

// Least bytes of the records whose count the file gives.
constexpr std::size_t kStringBytes = 4;
constexpr std::size_t kTileBytes = 3;
constexpr std::size_t kAreaSkipped = 72;
// An area with an empty script still takes 16 + 72 + 4 = 92 bytes: four coordinates, the skipped
// part and the string's length.
constexpr std::size_t kAreaBytes = 16 + kAreaSkipped + kStringBytes;
// Two kind bytes, 12 of position, then yaw, mesh and script length at 4 each: 26 bytes with an
// empty script.
constexpr std::size_t kObjectBytes = 2 + 12 + 4 + 4 + 4;
// Grid sizes whose vertex count per row still fits an int.
constexpr std::uint32_t kMaxGridSide = 0x7FFFFFFE;
// The progress text is drawn for every fifth name: each draw costs a frame.
constexpr std::size_t kProgressEvery = 5;

void ShowProgress(std::size_t index, const std::string& name) {
  if (index % kProgressEvery == 0) gNotice::LoadingText("Now Loading : " + name);
}

bool SoundOn() { return (gFeatureFlags & FEATURE_SOUND) != 0; }

}  // namespace

// The whole file as read and checked: every count and length against the
// bytes really there, every structure index against the meshes.
struct gArchiveMap::File {
  struct Area {
    std::int32_t x0, z0, x1, z1;
    std::string script;
  };
  struct Object {
    std::uint8_t kind, subkind;
    float x, y, z;
    std::int32_t yaw;
    std::uint32_t mesh;
    std::string script;
  };

  // Kept apart because LoadMap returns 0 quietly for a wrong magic but treats a malformed file as
  // fatal.
  enum Result { kBadMagic, kMalformed, kOk };
  Result Read(const unsigned char* data, std::size_t length);

  float start[3] = {0, 0, 0};
  std::uint32_t headerWords[2] = {0, 0};
  std::string folder, secondName, npcScript, script;
  std::vector<std::string> textures;
  std::uint32_t width = 0, height = 0;
  // Points into the buffer given to Read and owns nothing, as heights does; neither may be used
  // after that buffer is freed.
  const unsigned char* tiles = nullptr;    // width x height x 3 bytes
  const unsigned char* heights = nullptr;  // (width + 1) x (height + 1) bytes
  std::vector<Area> areas;
  std::vector<std::string> meshes;
  std::vector<Object> objects;

 private:
  bool ReadNames(gArchiveMem& in, std::vector<std::string>& names);
  bool ReadGrid(gArchiveMem& in);
  bool ReadAreas(gArchiveMem& in);
  bool ReadObjects(gArchiveMem& in);
};

gArchiveMap::File::Result gArchiveMap::File::Read(const unsigned char* data, std::size_t length) {
  gArchiveMem in(data, length);
  std::string magic;
  if (!in.ReadString(&magic)) return kMalformed;
  if (magic != kMagic) return kBadMagic;
  for (float& v : start) v = in.ReadFloat();
  for (std::uint32_t& w : headerWords) w = in.ReadU32();
  if (!in.Ok()) return kMalformed;
  for (std::string* s : {&folder, &secondName, &npcScript, &script})
    if (!in.ReadString(s)) return kMalformed;
  // The order is that of the file, and && stops at the first failure. The meshes must be read
  // before the objects, whose mesh indices are checked against them.
  const bool ok = ReadNames(in, textures) && ReadGrid(in) && ReadAreas(in) && ReadNames(in, meshes) && ReadObjects(in);
  return ok ? kOk : kMalformed;
}

bool gArchiveMap::File::ReadNames(gArchiveMem& in, std::vector<std::string>& names) {
  const std::uint32_t count = in.ReadU32();
  // The count is checked against the bytes left before resize, so a damaged count cannot ask for
  // huge memory: 1,000,000 names need at least 4,000,000 bytes.
  if (!in.Ok() || !in.Holds(count, kStringBytes)) return false;
  names.resize(count);
  for (std::string& name : names)
    if (!in.ReadString(&name)) return false;
  return true;
}

bool gArchiveMap::File::ReadGrid(gArchiveMem& in) {
  width = in.ReadU32();
  height = in.ReadU32();
  if (!in.Ok() || width > kMaxGridSide || height > kMaxGridSide) return false;
  // Computed in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap in 32 bits and slip past
  // the check.
  const std::uint64_t cells = std::uint64_t(width) * height;
  if (!in.Holds(cells, kTileBytes)) return false;
  tiles = in.Take(cells * kTileBytes);
  // Heights sit on tile corners, so each side has one more than its tiles: 2 x 3 tiles have 3 x 4
  // = 12 heights.
  const std::uint64_t vertices = (std::uint64_t(width) + 1) * (std::uint64_t(height) + 1);
  if (!in.Holds(vertices, 1)) return false;
  heights = in.Take(vertices);
  return in.Ok();
}

bool gArchiveMap::File::ReadAreas(gArchiveMem& in) {
  const std::uint32_t count = in.ReadU32();
  if (!in.Ok() || !in.Holds(count, kAreaBytes)) return false;
  areas.resize(count);
  for (Area& a : areas) {
    a.x0 = in.ReadI32();
    a.z0 = in.ReadI32();
    a.x1 = in.ReadI32();
    a.z1 = in.ReadI32();
    if (!in.Skip(kAreaSkipped) || !in.ReadString(&a.script)) return false;
  }
  return in.Ok();
}

bool gArchiveMap::File::ReadObjects(gArchiveMem& in) {
  const std::uint32_t count = in.ReadU32();
  if (!in.Ok() || !in.Holds(count, kObjectBytes)) return false;
  objects.resize(count);
  for (Object& o : objects) {
    const unsigned char* kinds = in.Take(2);
    if (!kinds) return false;
    o.kind = kinds[0];
    o.subkind = kinds[1];
    o.x = in.ReadFloat();
    o.y = in.ReadFloat();
    o.z = in.ReadFloat();
    o.yaw = in.ReadI32();
    o.mesh = in.ReadU32();
    const std::uint32_t scriptLength = in.ReadU32();
    const unsigned char* text = in.Take(scriptLength);
    if (!in.Ok() || !text) return false;
    // The structure a kind-0 object shows must be one of the map's.
    if (o.kind == MAP_OBJECT_MESH && o.mesh >= meshes.size()) return false;
    // All scriptLength bytes were taken, so the next record starts at the right place even when
    // the text is cut at a zero byte: 10 bytes with the first zero at index 3 leave 3 characters.
    o.script.assign(reinterpret_cast<const char*>(text), scriptLength);
    const std::size_t end = o.script.find('\0');  // the text ends at a zero byte
    if (end != std::string::npos) o.script.resize(end);
  }
  return true;
}

int gArchiveMap::LoadMap(const std::string& path) {
  gTex::SetDetailLevel(0);
  unsigned char* raw = nullptr;
  std::size_t length = 0;
  gUtil::ReadFailure failure;
  if (!gUtil::ReadFile(path, &raw, &length, gUtil::kDataFileBound, &failure)) {
    gUtil::FatalError(1, kMapMissing, failure.Named(path).c_str());
    return 0;
  }
  File file;
  File::Result result;
  {
    // Owns the bytes for this block, so they are freed on leaving it; file.tiles and file.heights
    // must be used up by then.
    const std::unique_ptr<unsigned char[]> data(raw);
    result = file.Read(data.get(), length);
    if (result == File::kOk) {
      ApplyHeader(file);
      LoadTerrainTextures(file);
      ApplyGrid(file);
      ApplyAreas(file);
      LoadStructures(file);
      ApplyObjects(file);
    }
  }
  if (result == File::kBadMagic) return 0;
  if (result == File::kMalformed) {
    gUtil::FatalError(1, kMapMissing, path.c_str());
    return 0;
  }
  ApplyTitle();
  gLightGen::GetInstance().Generate();
  FreeMeshBuffers();
  gNotice::LoadingText("NPC를 준비합니다.");
  return 1;
}

void gArchiveMap::ApplyHeader(const File& file) {
  gView& view = gView::GetInstance();
  view.m_startPos.Set(file.start[0], file.start[1], file.start[2]);
  view.PutEyeOnStart();
  view.m_mapHeaderWord1 = file.headerWords[0];
  view.m_mapHeaderWord2 = file.headerWords[1];
  m_map.m_mapFolder = file.folder;
  m_map.m_secondMapName = file.secondName;
  m_map.m_npcScriptName = file.npcScript;
  m_map.m_mapScript = file.script;
}

std::string gArchiveMap::MapFilePath(const char* kind, const std::string& name) const {
  return m_map.GetDataRoot() + "/" + kind + "/" + m_map.m_mapFolder + "/" + name;
}

void gArchiveMap::LoadTerrainTextures(const File& file) {
  gMapTileProp& terrain = m_map.m_tileProp;
  terrain.defaultTexture = nullptr;
  // Sized once before the loop, because defaultTexture points into the vector and growing it would
  // move the elements.
  terrain.textures = std::vector<gTex>(file.textures.size());
  gTex::SetBrightness(0);
  for (std::size_t i = 0; i < file.textures.size(); ++i) {
    const std::string& name = file.textures[i];
    gTex& tex = terrain.textures[i];
    ShowProgress(i, name);
    tex.Load(MapFilePath("Terrain", name));
    ParseTexScript(tex);
    if (name == kDefaultTexture) terrain.defaultTexture = &tex;
    // glTexParameteri acts on the bound texture, so frame 0 is bound first; with GL_REPEAT,
    // coordinates past 1 repeat the image instead of stretching its edge.
    tex.BindFrame(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  if (!terrain.defaultTexture) gUtil::FatalError(1, kNoDefaultTexture);
  gTex::SetBrightness(0);
}

void gArchiveMap::ApplyGrid(const File& file) {
  gMapTileProp& terrain = m_map.m_tileProp;
  terrain.width = static_cast<int>(file.width);
  terrain.height = static_cast<int>(file.height);
  terrain.tiles.resize(std::size_t(file.width) * file.height);
  const unsigned char* b = file.tiles;
  for (gMapTile& tile : terrain.tiles) {
    // The low byte comes first: bytes 0x34 0x12 0x05 give flags 0x1234 and texture 5.
    tile.flags = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    tile.texture = b[2];
    b += kTileBytes;
  }
  terrain.heights.assign(file.heights, file.heights + (std::size_t(file.width) + 1) * (std::size_t(file.height) + 1));
  terrain.litColours.clear();  // the lighting bakes them for this grid
}

void gArchiveMap::ApplyAreas(const File& file) {
  std::vector<gMapArea>& areas = m_map.m_tileProp.areas;
  // A new vector rather than a resize, so no area keeps anything parsed for the previous map.
  areas = std::vector<gMapArea>(file.areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const File::Area& from = file.areas[i];
    areas[i].x0 = from.x0;
    areas[i].z0 = from.z0;
    areas[i].x1 = from.x1;
    areas[i].z1 = from.z1;
    areas[i].Parse(from.script);
  }
}

void gArchiveMap::LoadStructures(const File& file) {
  gMapObjectProp& props = m_map.m_objectProp;
  // Done before the meshes are replaced, because the mesh instances of placed objects point into
  // that vector.
  props.Clear();
  props.meshes = std::vector<gMapMesh>(file.meshes.size());
  std::vector<std::string> textureNames;
  for (std::size_t i = 0; i < file.meshes.size(); ++i) {
    ShowProgress(i, file.meshes[i]);
    // Each mesh gets the same name list to add to, so the texture count is known only after the
    // last one and the textures load in a second loop.
    props.meshes[i].Load(MapFilePath("Struct", file.meshes[i]), textureNames);
  }
  props.textures = std::vector<gTex>(textureNames.size());
  gTex::SetBrightness(0);
  for (std::size_t j = 0; j < textureNames.size(); ++j) {
    ShowProgress(j, textureNames[j]);
    props.textures[j].Load(MapFilePath("Struct", textureNames[j]));
  }
  gTex::SetBrightness(0);
}

void gArchiveMap::ApplyObjects(const File& file) {
  gMapObjectProp& props = m_map.m_objectProp;
  props.objects = std::vector<gMapObject>(file.objects.size());
  for (std::size_t i = 0; i < file.objects.size(); ++i) {
    const File::Object& from = file.objects[i];
    gMapObject& object = props.objects[i];
    object.kind = from.kind;
    object.subkind = from.subkind;
    object.position.Set(from.x, from.y, from.z);
    object.yaw = from.yaw;
    if (object.kind == MAP_OBJECT_MESH) {
      auto inst = std::make_unique<gMapMeshInst>();
      // The index was checked in ReadObjects. The pointer holds only while props.meshes is neither
      // resized nor replaced.
      inst->mesh = &props.meshes[from.mesh];
      inst->rate = inst->mesh->animSpeed * 20.0f;
      inst->alpha = 255.0f;
      // A random start, so that objects of one mesh do not move in step.
      const double r = plat::Rand() * 0.001;
      const int frames = static_cast<int>(inst->mesh->parts.size());
      // The divisor keeps the phase below the last frame: 5 frames give 3.9999, so r = 7.5 becomes
      // 3.5001 and a following frame exists. A single frame would make the divisor negative, so it
      // gets phase 0.
      inst->phase = frames > 1 ? static_cast<float>(std::fmod(r, frames - 1.0001)) : 0.0f;
      object.meshInst = std::move(inst);
    }
    if (!from.script.empty()) {
      object.script = std::make_unique<gScriptBase>();
      object.script->Parse(from.script);
    }
  }
}

int gArchiveMap::ParseTexScript(gTex& texture) {
  // Without sound there is nothing to step on: no footstep records.
  if (texture.name.empty() || !SoundOn()) return 1;
  gScriptBase script;
  script.Parse(texture.name);
  gSoundCtrl& sounds = gSoundCtrl::GetInstance();
  for (int i = 0; i < static_cast<int>(script.lines.size()); ++i) {
    const gScriptLine& line = script.lines[static_cast<std::size_t>(i)];
    // Needs exactly four arguments: the name, two floats and an integer, handed on in that order;
    // other lines are skipped.
    if (line.keyword != "sound" || line.args.size() != 4) continue;
    const std::string name = script.GetString(i, 0);
    // The folder is pushed and popped once per sound line, so a new way out between the two would
    // leave the folder stack unbalanced.
    gUtil::PushFolder("sound");
    gSound* sound = name.empty() ? nullptr : sounds.LoadSound(name, 5, 1);
    if (!sound) gUtil::FatalError(1, kSoundFailed, name.c_str());
    sound->SetKeep(0);  // released with the map
    gSoundRecord* record =
        sounds.AddSoundRecord(sound, name, script.GetFloat(i, 1), script.GetFloat(i, 2), script.GetInt(i, 3));
    if (!record) gUtil::FatalError(1, kSoundRecordFailed, name.c_str());
    texture.soundRecords.push_back(record);
    gUtil::PopFolder();
  }
  return 1;
}

void gArchiveMap::ApplyTitle() {
  gScriptBase script;
  // Uses the script text stored by ApplyHeader, so it must run after it.
  script.Parse(m_map.m_mapScript);
  for (int i = 0; i < static_cast<int>(script.lines.size()); ++i) {
    const gScriptLine& line = script.lines[static_cast<std::size_t>(i)];
    if (line.keyword != "title" || line.args.size() != 1) continue;
    m_map.SetTitle(script.GetString(i, 0));
    gNotice::MapTitle(m_map.GetTitle());
  }
}

void gArchiveMap::FreeMeshBuffers() {
  for (gMapMesh& mesh : m_map.m_objectProp.meshes) {
    for (gMapMeshPart& part : mesh.parts) {
      part.cornerNormals.clear();
      // clear keeps the capacity; shrink_to_fit is what asks for the memory back.
      part.cornerNormals.shrink_to_fit();
    }
  }
}

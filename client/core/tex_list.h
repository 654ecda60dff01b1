#pragma once
// The process-wide list of named textures. A texture's index is its place
// in the order of addition; textures are found by short name, compared
// without regard to ASCII letter case.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class gTex;

class gTexList {
 public:
  gTexList();
  virtual ~gTexList();
  gTexList(const gTexList&) = delete;
  gTexList& operator=(const gTexList&) = delete;

  static gTexList& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // The index of the texture of that short name, loading
  // "<data root>/<folder>/<name>" with the keep flag when there is none. A
  // missing file is fatal. The keep flag of a texture found stays.
  int Add(const std::string& folder, const std::string& name, int keep);
  // Null for an index outside the list.
  gTex* Get(int index) const;
  gTex* Find(const std::string& name) const;
  int IndexOf(const std::string& name) const;
  // Binds the named texture (gTex::Bind); 0 when there is none.
  int BindByName(const std::string& name) const;
  // Deletes every texture whose keep flag is 0; the rest keep their order.
  void RemoveUnkept();
  // Deletes every texture but the default one.
  void ReleaseAll();
  // Changes whenever textures are deleted: a texture found before a change
  // may be gone, so whoever keeps one finds it again.
  std::uint32_t Releases() const { return m_releases; }
  // The 16 x 16 opaque black texture kept for the whole run.
  int CreateDefault();
  gTex* GetDefault() const { return m_default.get(); }
  int Count() const { return static_cast<int>(m_textures.size()); }

 private:
  std::vector<std::unique_ptr<gTex>> m_textures;
  std::unique_ptr<gTex> m_default;
  std::uint32_t m_releases = 0;
};

#pragma once
// The folder switcher of the effect resources: from the templates' folder
// into one of its sub-folders and back. And the extension of a file name.

#include <string>

class CEffectDir {
 public:
  // Records itself as the process-wide switcher when none is recorded.
  CEffectDir();
  virtual ~CEffectDir();
  // The recorded switcher, or null.
  static CEffectDir* GetInstance();

  // Remembers the current folder and changes into it + `sub` ("/texture").
  // False when the change failed; the current folder is then unchanged.
  bool EnterSub(const std::string& sub);
  // Back to the folder remembered by the last EnterSub.
  void Restore();

 private:
  std::string m_baseFolder;
};

// The text after the last '.'; empty for a name without one.
std::string GetFileExtension(const std::string& fileName);

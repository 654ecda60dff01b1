// Drops one block of each kind our code owns from the libraries whose own
// leaks tests/lsan.supp names, after starting them as the programs do:
// tests/tools/lsan_supp_test.sh expects every one reported.

#include <fontconfig/fontconfig.h>
#include <glib.h>

int main() {
  gchar* copy = g_strdup("a copy of ours");
  copy = nullptr;
  FcConfig* config = FcInitLoadConfigAndFonts();  // its parser's own leaks stay suppressed
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("probe"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  match = nullptr;
  pattern = nullptr;
  FcConfigDestroy(config);
  return copy || match || pattern ? 1 : 0;
}

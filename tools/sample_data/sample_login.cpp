#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/data_writers/ogg_writer.h"
#include "tools/sample_data/login_panels.h"
#include "tools/sample_data/sample_data.h"

// The login screens' skins in "ui/Login", the start-up logo and title in
// "ui/loading", and the title music. Each skin is a readable stand-in at
// the place and size the login screens draw it. The screens draw their
// skins without blending (only the server rows blend), so every skin is
// opaque and covers only what it shows.

namespace sample_data {
namespace {

using data_writers::Image;
using panels::Rgb;

constexpr Rgb kNight{16, 24, 56}, kDusk{40, 28, 64}, kGold{212, 176, 96}, kWhite{255, 255, 255};
constexpr Rgb kSlate{36, 52, 96}, kDark{10, 14, 30}, kLight{90, 120, 190}, kYellow{255, 230, 120};

// A full-screen background drawn at half size: `tint` fading to black,
// with the title.
Image Background(Rgb tint, const std::string& title) {
  Image img = panels::Panel(400, 300, tint, kGold, 0);
  for (int y = 0; y < img.height; ++y) {
    const int shade = 255 - y * 160 / img.height;
    panels::Fill(img, 0, y, img.width, 1,
                 Rgb{static_cast<std::uint8_t>(tint.r * shade / 255), static_cast<std::uint8_t>(tint.g * shade / 255),
                     static_cast<std::uint8_t>(tint.b * shade / 255)});
  }
  panels::CentredCaption(img, title, 200, 24, 3, kGold);
  return img;
}

// The bar under the screen's buttons, across the bottom (drawn at half size).
constexpr int kBarTop = 508;
Image ButtonBar() {
  Image img = panels::Panel(400, (600 - kBarTop) / 2, kDark, kDark, 0);
  panels::Fill(img, 0, 0, 400, 1, kGold);
  return img;
}

// A screen button: normal, pressed or highlighted.
enum class Tint { Normal, Pressed, Highlighted };
Image Button(int w, int h, const std::string& caption, Tint tint) {
  const Rgb fill = tint == Tint::Pressed ? kDark : tint == Tint::Highlighted ? kLight : kSlate;
  Image img = panels::Panel(w, h, fill, tint == Tint::Highlighted ? kYellow : kGold);
  const int scale = h >= 28 ? 2 : 1;
  const int shift = tint == Tint::Pressed ? 1 : 0;
  panels::CentredCaption(img, caption, w / 2 + shift, (h - 7 * scale) / 2 + shift, scale,
                         tint == Tint::Highlighted ? kYellow : kWhite);
  return img;
}

// A character or class card: a figure in the class's colour and its name.
Image Card(const std::string& name, Rgb colour, bool grey) {
  Image img = panels::Panel(173, 335, Rgb{24, 20, 32}, kGold, 3);
  panels::CentredCaption(img, name, 86, 18, 3, colour);
  panels::Fill(img, 66, 80, 40, 40, colour);    // head
  panels::Fill(img, 51, 126, 70, 110, colour);  // body
  panels::Fill(img, 56, 236, 24, 50, colour);   // legs, clear of the name plate
  panels::Fill(img, 92, 236, 24, 50, colour);
  return grey ? panels::Greyed(img) : img;
}

// A list row: selected rows are lit.
Image Row(int w, int h, bool lit) { return panels::Panel(w, h, lit ? kLight : kSlate, lit ? kYellow : kDark, 1); }

struct Skin {
  std::string name;
  int x, y, w, h;  // the screen rectangle; at (0, 0) for skins drawn at an origin
  Image picture;
};

void AddScreens(std::vector<Skin>& s) {
  s.push_back({"login_back_in", 0, 0, 800, 600, Background(kNight, "ORLUNE ONLINE")});
  s.push_back({"login_back_out", 0, kBarTop, 800, 600 - kBarTop, ButtonBar()});
  Image login = panels::Panel(240, 140, kDusk, kGold, 2);
  panels::CentredCaption(login, "LOGIN", 120, 8, 2, kGold);
  panels::Caption(login, "ID", 12, 42, 2, kWhite);
  panels::Caption(login, "PW", 12, 91, 2, kWhite);
  panels::Fill(login, 53, 36, 133, 25, kDark);  // under the account field at (335, 318)
  panels::Fill(login, 53, 85, 133, 25, kDark);  // under the password field at (335, 367)
  s.push_back({"login_pannel", 280, 280, 240, 140, login});
  Image server = panels::Panel(320, 330, kDusk, kGold, 2);
  panels::Caption(server, "GROUP", 20, 72, 2, kGold);
  panels::Caption(server, "SERVER", 168, 16, 2, kGold);
  s.push_back({"server_pannel", 320, 150, 320, 330, server});
  s.push_back({"select_back_in", 0, 0, 800, 600, Background(Rgb{20, 48, 40}, "CHARACTERS")});
  s.push_back({"select_back_out", 0, kBarTop, 800, 600 - kBarTop, ButtonBar()});
  Image create = panels::Panel(280, 90, kDusk, kGold, 2);
  panels::CentredCaption(create, "NEW CHARACTER", 140, 8, 2, kGold);
  panels::Caption(create, "NAME", 10, 44, 2, kWhite);
  s.push_back({"new_character", 300, 500, 280, 90, create});
  Image entry = panels::Panel(140, 28, kDark, kGold);
  s.push_back({"name", 362, 536, 140, 28, entry});
  Image popup = panels::Panel(272, 150, kDusk, kGold, 3);
  panels::Fill(popup, 3, 3, 266, 20, kSlate);
  s.push_back({"popup", 0, 0, 272, 150, popup});
  s.push_back({"box", 0, 0, 64, 64, panels::Panel(64, 64, kSlate, kGold)});
}

void AddRowsAndCards(std::vector<Skin>& s) {
  s.push_back({"servergroup_off", 0, 0, 122, 23, Row(122, 23, false)});
  s.push_back({"servergroup_on", 0, 0, 122, 23, Row(122, 23, true)});
  s.push_back({"server_off", 0, 0, 130, 24, Row(130, 24, true)});  // the selected server
  s.push_back({"server_on", 0, 0, 130, 24, Row(130, 24, false)});
  // Drawn with its origin 39 above the name's box: the plate is that box.
  Image plate = panels::Panel(128, 25, kDark, kDark, 0);
  panels::Fill(plate, 0, 0, 128, 2, kGold);
  s.push_back({"name_000", 0, 37, 128, 25, plate});
  const struct {
    const char* file;
    const char* caption;
    Rgb colour;
  } kCards[] = {{"warrior", "WARRIOR", {230, 90, 70}},
                {"mage", "MAGE", {100, 140, 255}},
                {"archer", "ARCHER", {110, 220, 110}},
                {"cleric", "CLERIC", {240, 210, 110}}};
  for (const auto& c : kCards) {
    s.push_back({std::string(c.file) + "_card_c", 0, 0, 173, 335, Card(c.caption, c.colour, false)});
    s.push_back({std::string(c.file) + "_card_g", 0, 0, 173, 335, Card(c.caption, c.colour, true)});
  }
}

void AddButtons(std::vector<Skin>& s) {
  const struct {
    const char* file;
    const char* caption;
  } kKinds[] = {{"ok", "OK"},     {"new", "NEW"},       {"cancel", "CANCEL"},
                {"exit", "EXIT"}, {"delete", "DELETE"}, {"credite", "CREDITS"}};
  for (const auto& k : kKinds) {
    s.push_back({std::string(k.file) + "_off", 0, 0, 100, 28, Button(100, 28, k.caption, Tint::Normal)});
    s.push_back({std::string(k.file) + "_on", 0, 0, 100, 28, Button(100, 28, k.caption, Tint::Pressed)});
    s.push_back({std::string(k.file) + "_off01", 0, 0, 100, 28, Button(100, 28, k.caption, Tint::Highlighted)});
  }
  for (const auto& [file, caption] : {std::pair{"ok", "OK"}, std::pair{"cancel", "X"}}) {
    s.push_back({std::string(file) + "_nor", 0, 0, 31, 21, Button(31, 21, caption, Tint::Normal)});
    s.push_back({std::string(file) + "_over", 0, 0, 31, 21, Button(31, 21, caption, Tint::Highlighted)});
    s.push_back({std::string(file) + "_push", 0, 0, 31, 21, Button(31, 21, caption, Tint::Pressed)});
  }
}

bool WriteSkins(const std::string& folder, const std::vector<Skin>& skins) {
  for (const Skin& k : skins)
    if (!panels::WriteSkin(folder, k.name, k.x, k.y, k.w, k.h, k.picture)) return false;
  return true;
}

// A few seconds of a calm arpeggio, fading in and out.
std::vector<float> TitleTune() {
  constexpr long kRate = 22050;
  constexpr double kNotes[] = {220.0, 277.2, 329.6, 440.0, 329.6, 277.2, 246.9, 293.7};
  constexpr double kNoteSeconds = 0.5;
  const double pi = std::acos(-1.0);
  std::vector<float> samples;
  const long perNote = static_cast<long>(kNoteSeconds * kRate);
  const long total = perNote * static_cast<long>(std::size(kNotes));
  for (long i = 0; i < total; ++i) {
    const double t = static_cast<double>(i % perNote) / kRate;
    const double f = kNotes[i / perNote];
    const double note = std::exp(-3.0 * t) * std::sin(2 * pi * f * t);
    const double ramp = 0.3 * kRate;
    const double fade = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(total - i) / ramp});
    samples.push_back(static_cast<float>(0.35 * fade * note));
  }
  return samples;
}

}  // namespace

bool WriteLoginScreens(const std::string& dataRoot) {
  std::vector<Skin> skins;
  AddScreens(skins);
  AddRowsAndCards(skins);
  AddButtons(skins);
  if (!WriteSkins(dataRoot + "/ui/Login", skins)) return false;

  Image logo = panels::Panel(400, 200, kDark, kGold, 0);
  panels::CentredCaption(logo, "ORLUNE", 200, 60, 6, kGold);
  panels::CentredCaption(logo, "FOR LINUX", 200, 120, 3, kWhite);
  Image title = Background(kNight, "");
  panels::CentredCaption(title, "ORLUNE", 200, 110, 8, kGold);
  panels::CentredCaption(title, "ONLINE", 200, 180, 4, kWhite);
  const data_writers::Bytes music = data_writers::WriteOggVorbis(TitleTune(), 1, 22050);
  return panels::WriteSkin(dataRoot + "/ui/loading", "logo", 200, 200, 400, 200, logo) &&
         panels::WriteSkin(dataRoot + "/ui/loading", "orlune", 0, 0, 800, 600, title) && !music.empty() &&
         Save(dataRoot + "/Music/Title_The Hollow Tide.ogg", music);
}

}  // namespace sample_data

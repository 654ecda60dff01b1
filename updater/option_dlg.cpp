/*
 * Moves the dialog's values and the global g_ftpPassive between memory and the settings key, and
 * does nothing in either direction when that key does not exist.
 */
#include "updater/option_dlg.h"

#include "platform/settings_store.h"
#include "updater/ftp_downloader.h"

void COptionDlg::OnInitDialog() {
  plat::SettingsStore store;
  if (!store.KeyExists()) return;
  if (auto v = store.QueryDword("Graphic")) resolution = static_cast<std::int32_t>(*v);
  if (auto v = store.QueryDword("EAX")) eax = static_cast<std::int32_t>(*v);
  // Passive mode has no member here; it lives in the global, so OnOK saves it from there.
  if (auto v = store.QueryDword("PASSIVE")) g_ftpPassive = static_cast<std::int32_t>(*v);
}

void COptionDlg::OnOK() {
  plat::SettingsStore store;
  if (!store.KeyExists()) return;
  store.SetMany({{"Graphic", plat::SettingValue::FromDword(static_cast<std::uint32_t>(resolution))},
                 {"EAX", plat::SettingValue::FromDword(static_cast<std::uint32_t>(eax))},
                 {"PASSIVE", plat::SettingValue::FromDword(static_cast<std::uint32_t>(g_ftpPassive))}});
}

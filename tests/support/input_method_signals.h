#pragma once
// The signals of the input methods' contexts as IBus and fcitx5 send them,
// built with libdbus for the signal readers' fuzz target and the stand-in
// method of the clients' tests. Texts are UTF-8 (escapes in the sources:
// the build's literals are code page 949).

#include <dbus/dbus.h>

#include <cstdint>

namespace testing_support {

// CommitText and UpdatePreeditText's text: the variant of ("IBusText", attachments, text, attributes).
inline void AppendIbusText(DBusMessage* m, const char* text) {
  DBusMessageIter args, variant, fields, attachments, attributes;
  dbus_message_iter_init_append(m, &args);
  dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "(sa{sv}sv)", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &fields);
  const char* kind = "IBusText";
  dbus_message_iter_append_basic(&fields, DBUS_TYPE_STRING, &kind);
  dbus_message_iter_open_container(&fields, DBUS_TYPE_ARRAY, "{sv}", &attachments);
  dbus_message_iter_close_container(&fields, &attachments);
  dbus_message_iter_append_basic(&fields, DBUS_TYPE_STRING, &text);
  dbus_message_iter_open_container(&fields, DBUS_TYPE_VARIANT, "s", &attributes);
  const char* none = "";
  dbus_message_iter_append_basic(&attributes, DBUS_TYPE_STRING, &none);
  dbus_message_iter_close_container(&fields, &attributes);
  dbus_message_iter_close_container(&variant, &fields);
  dbus_message_iter_close_container(&args, &variant);
}

inline DBusMessage* IbusCommit(const char* path, const char* interface, const char* text) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "CommitText");
  AppendIbusText(m, text);
  return m;
}

inline DBusMessage* IbusPreedit(const char* path, const char* interface, const char* text, bool visible) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "UpdatePreeditText");
  AppendIbusText(m, text);
  const dbus_uint32_t cursor = 0;
  const dbus_bool_t shown = visible ? TRUE : FALSE;
  dbus_message_append_args(m, DBUS_TYPE_UINT32, &cursor, DBUS_TYPE_BOOLEAN, &shown, DBUS_TYPE_INVALID);
  return m;
}

// IBus counts key codes from the kernel's (the X key code less 8).
inline DBusMessage* IbusForward(const char* path, const char* interface, std::uint32_t keysym, std::uint32_t kernelCode,
                                std::uint32_t state) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "ForwardKeyEvent");
  dbus_message_append_args(m, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &kernelCode, DBUS_TYPE_UINT32, &state,
                           DBUS_TYPE_INVALID);
  return m;
}

inline DBusMessage* FcitxCommit(const char* path, const char* interface, const char* text) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "CommitString");
  dbus_message_append_args(m, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
  return m;
}

// The formatted preedit of one piece, a(si), and its cursor.
inline DBusMessage* FcitxPreedit(const char* path, const char* interface, const char* text) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "UpdateFormattedPreedit");
  DBusMessageIter args, pieces, piece;
  dbus_message_iter_init_append(m, &args);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(si)", &pieces);
  if (*text) {
    dbus_message_iter_open_container(&pieces, DBUS_TYPE_STRUCT, nullptr, &piece);
    const dbus_int32_t format = 8;  // underlined
    dbus_message_iter_append_basic(&piece, DBUS_TYPE_STRING, &text);
    dbus_message_iter_append_basic(&piece, DBUS_TYPE_INT32, &format);
    dbus_message_iter_close_container(&pieces, &piece);
  }
  dbus_message_iter_close_container(&args, &pieces);
  const dbus_int32_t cursor = 0;
  dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &cursor);
  return m;
}

inline DBusMessage* FcitxForward(const char* path, const char* interface, std::uint32_t keysym, std::uint32_t state,
                                 bool release) {
  DBusMessage* m = dbus_message_new_signal(path, interface, "ForwardKey");
  const dbus_bool_t released = release ? TRUE : FALSE;
  dbus_message_append_args(m, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &state, DBUS_TYPE_BOOLEAN, &released,
                           DBUS_TYPE_INVALID);
  return m;
}

}  // namespace testing_support

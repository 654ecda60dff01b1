/*
 * Keeps named values in a text file, one value to a line. A lookup uses parsed lines held in
 * memory per path, shared by the whole process under one mutex, and reads the file again only when
 * its stamp differs. A write goes past that memory: it takes the lock file, parses the file
 * afresh, changes the lines, and renames a finished temporary file over the old one. Lines the
 * parser does not understand travel along as raw text and so survive a rewrite.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/fresh_file.h"
#include "platform/log_output.h"
#include "platform/process_reset.h"
#include "platform/text_case.h"

namespace plat {
namespace {

constexpr const char* kHeader = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]";
// 1,048,576 bytes, applied to reading and writing alike, so that a write cannot leave a file the
// next lookup refuses.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

// One line of the file: a parsed value, or a line kept verbatim. A line
// that no write touched goes back with its exact bytes and line ending.
struct Line {
  std::string raw;   // without its line ending
  std::string name;  // empty for a verbatim line
  SettingValue value;
  std::string ending;  // "\n", "\r\n", or empty for a last line without one
  // Render formats the line anew from `name` and `value` when this is set; otherwise `raw` and
  // `ending` go out and `value` is not looked at.
  bool changed = false;
};

// Control characters must be escaped because the file is split at line ends: a, a quote and a
// newline come out as "a\"\x0a". Bytes from 0x80 up pass unchanged; the unsigned loop variable
// keeps them from comparing as negative and being escaped too.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads a quoted text at s[pos]; pos ends after the closing quote.
std::optional<std::string> Unquote(const std::string& s, size_t& pos) {
  // On failure `pos` may stand anywhere in the text, so callers use it only after a result.
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= s.size()) return std::nullopt;
    if (s[pos] == 'x') {
      if (pos + 2 >= s.size()) return std::nullopt;
      const std::string hex = s.substr(pos + 1, 2);
      if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
        return std::nullopt;
      out += static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16));
      pos += 2;
    } else {
      // Any character but x stands for itself after a backslash, so \n reads as the letter n and
      // not as a line break.
      out += s[pos];
    }
  }
  return std::nullopt;
}

// An empty text gives an empty list, which is how a binary value without bytes comes back. Each
// item needs exactly two digits: "0a,ff" gives 10 and 255, while "a,ff" is refused.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(const std::string& s) {
  std::vector<std::uint8_t> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (item.size() != 2 || !std::isxdigit(static_cast<unsigned char>(item[0])) ||
        !std::isxdigit(static_cast<unsigned char>(item[1])))
      return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(std::strtoul(item.c_str(), nullptr, 16)));
  }
  return out;
}

// The digits are checked first because strtoull would also take leading blanks, a sign or "0x".
// With the 8 or 16 digits asked for here the result cannot overflow.
std::optional<std::uint64_t> ParseHexNumber(const std::string& s, size_t digits) {
  if (s.size() != digits) return std::nullopt;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::strtoull(s.c_str(), nullptr, 16);
}

// A line that fits no known form gives nothing, and ParseLines then keeps it verbatim. An empty
// name is refused as well, since an empty name is what marks a verbatim line.
std::optional<Line> ParseValueLine(const std::string& raw) {
  size_t pos = 0;
  auto name = Unquote(raw, pos);
  if (!name || name->empty() || pos >= raw.size() || raw[pos] != '=') return std::nullopt;
  ++pos;
  const std::string rest = raw.substr(pos);
  Line line{raw, *name, {}, "", false};
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    auto text = Unquote(rest, p);
    // Text after the closing quote makes the line verbatim, so that a rewrite does not lose it.
    if (!text || p != rest.size()) return std::nullopt;
    line.value = SettingValue::FromString(*text);
  } else if (rest.rfind("dword:", 0) == 0) {
    auto v = ParseHexNumber(rest.substr(6), 8);
    if (!v) return std::nullopt;
    line.value = SettingValue::FromDword(static_cast<std::uint32_t>(*v));
  } else if (rest.rfind("qword:", 0) == 0) {
    auto v = ParseHexNumber(rest.substr(6), 16);
    if (!v) return std::nullopt;
    line.value.type = ValueType::Qword;
    // Lowest byte first, the order FormatValueLine puts together again.
    for (int i = 0; i < 8; ++i) line.value.bytes.push_back(static_cast<std::uint8_t>(*v >> (8 * i)));
  } else if (rest.rfind("hex:", 0) == 0) {
    auto bytes = ParseHexBytes(rest.substr(4));
    if (!bytes) return std::nullopt;
    line.value.type = ValueType::Binary;
    line.value.bytes = *bytes;
  } else {
    return std::nullopt;
  }
  return line;
}

// A number whose byte count does not fit its type falls through to the hex form, so no byte is
// lost; read back, it is a Binary value.
std::string FormatValueLine(const std::string& name, const SettingValue& v) {
  std::string out = Quote(name) + "=";
  char buf[32];
  switch (v.type) {
    case ValueType::Dword:
      if (v.bytes.size() == 4) {
        // The bytes 2a 01 00 00 give dword:0000012a. The top byte is widened to unsigned before
        // its shift, as a byte of 0x80 or more would reach the sign bit of an int.
        std::uint32_t d = v.bytes[0] | (v.bytes[1] << 8) | (v.bytes[2] << 16) | (std::uint32_t(v.bytes[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        return out + buf;
      }
      break;
    case ValueType::Qword:
      if (v.bytes.size() == 8) {
        std::uint64_t q = 0;
        for (int i = 7; i >= 0; --i) q = (q << 8) | v.bytes[i];
        std::snprintf(buf, sizeof buf, "qword:%016llx", static_cast<unsigned long long>(q));
        return out + buf;
      }
      break;
    case ValueType::String: return out + Quote(std::string(v.bytes.begin(), v.bytes.end()));
    case ValueType::Binary: break;
  }
  out += "hex:";
  for (size_t i = 0; i < v.bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", v.bytes[i]);
    out += buf;
  }
  return out;
}

std::vector<Line> ParseLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // getline reaches the end of the stream only on a last line without '\n', which is how such a
    // line is told apart.
    std::string ending = in.eof() ? "" : "\n";
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
      ending.insert(0, "\r");
    }
    // Dropped here because Render writes the header itself; kept, it would double with each write.
    // The '\r' has to be off by now for the comparison to hold.
    if (raw == kHeader) continue;
    Line line = ParseValueLine(raw).value_or(Line{raw, "", {}, "", false});
    line.ending = std::move(ending);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The file's lines; nothing when it cannot be read or is larger than any
// settings file (a few dozen values take a few kilobytes), which is logged.
std::optional<std::vector<Line>> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char block[4096];
  // The last block is usually short and makes read() fail, so gcount() decides whether there is
  // still something to add.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    // Tested after each block, so an oversized file takes up little more memory than the limit.
    if (text.size() > kMaxFileBytes) {
      WriteLogLine("settings_store: " + path + " is larger than " + std::to_string(kMaxFileBytes) +
                   " bytes: its values are neither read nor written");
      return std::nullopt;
    }
  }
  return ParseLines(text);
}

// The file as a lookup last found it: it is read again only once it has
// changed (another file in its place, another size or time of change).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t changedNs = 0;

  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  // stat follows a symbolic link, so the stamp is that of the target and a change there is
  // noticed. Anything but a regular file counts as absent.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size,
                   std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The lines of each settings file read so far, kept for the lookups; null
// lines for a file that was refused.
struct KeptFile {
  FileStamp stamp;
  std::shared_ptr<const std::vector<Line>> lines;
};

struct KeptFiles {
  std::mutex mutex;
  std::map<std::string, KeptFile> byPath;
};

// Built at the first call, so a lookup during another file's static initialisation finds it ready.
KeptFiles& Kept() {
  static KeptFiles kept;
  return kept;
}

// The lines lookups see: kept while the file stays as it was read.
std::shared_ptr<const std::vector<Line>> KeptLines(const std::string& path) {
  KeptFiles& kept = Kept();
  const std::lock_guard guard(kept.mutex);
  // The stamp is taken before the read: if the file changes in between, the older stamp is stored
  // with the newer lines and the next lookup reads again. The other way round, old lines could
  // pass for current ones.
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) {
    kept.byPath.erase(path);
    return nullptr;
  }
  auto found = kept.byPath.find(path);
  if (found != kept.byPath.end() && found->second.stamp == *stamp) return found->second.lines;
  std::optional<std::vector<Line>> lines = ReadLines(path);
  KeptFile& entry = kept.byPath[path];
  entry.stamp = *stamp;
  // Null lines are stored with their stamp too, so a refused file is logged once and not at each
  // lookup.
  entry.lines = lines ? std::make_shared<const std::vector<Line>>(std::move(*lines)) : nullptr;
  // The caller shares ownership and can go on reading after the mutex is released, even when
  // another thread replaces or forgets the entry.
  return entry.lines;
}

// After a write of our own the lookups read the new file.
void ForgetKept(const std::string& path) {
  KeptFiles& kept = Kept();
  const std::lock_guard guard(kept.mutex);
  kept.byPath.erase(path);
}

// Holds the advisory lock beside the settings file for one read-modify-write;
// a write that cannot take it does not write. A link at the lock's name is
// not opened: through it the lock would create or lock a file elsewhere.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // A file of its own, because a write puts a new file in the place of the settings file: a lock
    // on that one would stay with the replaced file and no longer keep the next writer out.
    const std::string lock = path + ".lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
      WriteLogLine("settings_store: cannot open the lock " + lock + ": " + std::strerror(errno) +
                   ": the settings are not written");
    else
      flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    // Closing releases the lock; the lock file itself stays on the disk for the next writer.
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A symbolic link is kept: its target is the file written.
std::string WriteTarget(const std::string& path) {
  std::error_code ec;
  // Renaming onto a link would replace the link, hence the resolved path. For a file not there yet
  // this fails, and the given path is used.
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  return ec ? path : target.string();
}

// The new file gets the old one's permissions (0600 for a new key). A text
// the reader would refuse is not written: the last good file stays.
bool WriteAtomically(const std::string& path, const std::string& text) {
  if (text.size() > kMaxFileBytes) {
    WriteLogLine("settings_store: " + path + " would grow to " + std::to_string(text.size()) + " bytes, more than " +
                 std::to_string(kMaxFileBytes) + ": not written, the file stays as it was");
    return false;
  }
  const std::string target = WriteTarget(path);
  struct stat old {};
  const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
  // Beside the target and so in the same folder, where rename swaps the files in one step and a
  // reader sees the old text or the new one whole.
  const std::string tmp = target + ".tmp";
  int fd = CreateFreshFile(tmp, 0600, "settings_store");
  if (fd < 0) return false;
  size_t done = 0;
  // write() may take only part of the text, so it goes on from where the last call ended.
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The old mode is set with fchmod, which the umask does not reduce. The data is synced before
  // the rename, so that a crash does not leave the name on a file whose contents never reached the
  // disk.
  const bool synced = fchmod(fd, mode) == 0 && fsync(fd) == 0;
  close(fd);
  if (!synced || rename(tmp.c_str(), target.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  // The lines are kept under the path the lookups use, not under the resolved target.
  ForgetKept(path);
  return true;
}

std::string Render(const std::vector<Line>& lines) {
  std::string text = std::string(kHeader) + "\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.changed) {
      // A changed line ends in "\n" even where the old one ended in "\r\n"; its neighbours keep
      // their own endings.
      text += FormatValueLine(l.name, l.value) + "\n";
      continue;
    }
    text += l.raw + l.ending;
    // A last line without its '\n' gets one only when lines follow it.
    if (i + 1 < lines.size() && (l.ending.empty() || l.ending.back() != '\n')) text += '\n';
  }
  return text;
}

}  // namespace

// Low byte first whatever the machine: 0x12345678 is stored as 78 56 34 12.
SettingValue SettingValue::FromDword(std::uint32_t v) {
  return SettingValue{ValueType::Dword,
                      {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}};
}

SettingValue SettingValue::FromString(const std::string& s) {
  return SettingValue{ValueType::String, std::vector<std::uint8_t>(s.begin(), s.end())};
}

std::string DefaultSettingsPath() {
  // An empty variable counts as unset here and below. This one names the settings file itself,
  // while the other two name a folder the rest of the path is added to.
  if (const char* env = std::getenv("ORLUNE_SETTINGS"); env && *env) return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.config";
  else
    base = "/tmp";
  return base + "/orlune/settings.reg";
}

std::string SettingsFolder() { return std::filesystem::path(DefaultSettingsPath()).parent_path().string(); }

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

bool SettingsStore::KeyExists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

bool SettingsStore::CreateKey() {
  if (KeyExists()) return true;
  std::error_code ec;
  // The folder must exist before the lock is taken, as the lock file lies in it; an error here
  // shows up as a lock that cannot be opened.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  FileLock lock(path_);
  if (!lock.Held()) return false;
  // Asked again under the lock: another process may have created and filled the file while we
  // waited, and writing now would empty it.
  if (KeyExists()) return true;
  return WriteAtomically(path_, Render({}));
}

std::optional<SettingValue> SettingsStore::Query(const std::string& name) const {
  const std::shared_ptr<const std::vector<Line>> lines = KeptLines(path_);
  if (!lines) return std::nullopt;
  std::optional<SettingValue> found;
  // The search goes through to the end because the file may hold a name twice; Set changes all
  // such lines and Delete removes them all, so no older duplicate comes back.
  for (const Line& l : *lines)
    if (!l.name.empty() && EqualNoCase(l.name, name)) found = l.value;  // the last one wins
  return found;
}

std::optional<std::uint32_t> SettingsStore::QueryDword(const std::string& name) const {
  auto v = Query(name);
  // Goes by the size and not the type, so a value written as hex:01,00,00,00 also answers 1.
  if (!v || v->bytes.size() != 4) return std::nullopt;
  const auto& b = v->bytes;
  return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
}

std::optional<std::string> SettingsStore::QueryString(const std::string& name) const {
  auto v = Query(name);
  if (!v || v->type != ValueType::String) return std::nullopt;
  return std::string(v->bytes.begin(), v->bytes.end());
}

bool SettingsStore::Set(const std::string& name, const SettingValue& value) { return SetMany({{name, value}}); }

bool SettingsStore::SetDword(const std::string& name, std::uint32_t value) {
  return Set(name, SettingValue::FromDword(value));
}

bool SettingsStore::SetString(const std::string& name, const std::string& value) {
  return Set(name, SettingValue::FromString(value));
}

// All values go in with one lock, one read and one rename, so either all of them are stored or
// none. It does not create the file: CreateKey has to come first.
bool SettingsStore::SetMany(const std::vector<std::pair<std::string, SettingValue>>& values) {
  if (!KeyExists()) return false;
  FileLock lock(path_);
  // The file may have been removed during the wait for the lock, and a write must not bring it
  // back.
  if (!lock.Held() || !KeyExists()) return false;
  // Read from the disk and not from the kept lines, so that what another process wrote just before
  // is carried along.
  std::optional<std::vector<Line>> read = ReadLines(path_);
  if (!read) return false;
  std::vector<Line>& lines = *read;
  for (const auto& [name, value] : values) {
    bool replaced = false;
    for (Line& l : lines)
      if (!l.name.empty() && EqualNoCase(l.name, name)) {
        l.value = value;
        l.changed = replaced = true;
      }
    // A new name goes to the end. Given twice in `values`, it is found here on the second round
    // and the later value stays.
    if (!replaced) lines.push_back(Line{"", name, value, "", true});
  }
  return WriteAtomically(path_, Render(lines));
}

bool SettingsStore::Delete(const std::string& name) {
  if (!KeyExists()) return false;
  FileLock lock(path_);
  if (!lock.Held()) return false;
  std::optional<std::vector<Line>> lines = ReadLines(path_);
  if (!lines) return false;
  // Verbatim lines are passed over by their empty name. When nothing matches, the file is still
  // written again and the answer is that of the write.
  std::erase_if(*lines, [&](const Line& l) { return !l.name.empty() && EqualNoCase(l.name, name); });
  return WriteAtomically(path_, Render(*lines));
}

void ForgetReadSettings() {
  KeptFiles& kept = Kept();
  const std::lock_guard guard(kept.mutex);
  // Lookups still holding lines keep them through their own shared pointer.
  kept.byPath.clear();
}
const plat::ProcessReset kReset(plat::Floor::kPlatform, "settings_store", &ForgetReadSettings);

std::string SettingString(const std::string& name, const std::string& fallback) {
  // A store for one call costs little, since the kept lines belong to the process and not to the
  // store. The fallback also answers for a value that is there but is no string.
  return SettingsStore().QueryString(name).value_or(fallback);
}

std::uint32_t SettingDword(const std::string& name, std::uint32_t fallback) {
  return SettingsStore().QueryDword(name).value_or(fallback);
}

}  // namespace plat

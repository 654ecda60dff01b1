/*
 * Turns byte buffers into SEED-enciphered chunk containers and back. Encrypt and Decrypt lay the
 * key text over a 16-byte fill, expand the result once and pass each piece or chunk to
 * EncryptChunk or DecryptChunk; the free functions at the end reach the same two helpers with a
 * raw 16-byte key. The fill is read once and kept until ResetForTest, so data enciphered under a
 * key text shorter than 16 bytes can be read only with the same fill. Decrypt tolerates damaged
 * headers, while IsWellFormed checks the layout strictly and needs no key.
 */
#include "client/core/crypt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "client/core/seed_cipher.h"
#include "platform/process_reset.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace {

using KeyFill = std::array<unsigned char, 16>;

constexpr std::size_t kBlock = 16;
constexpr std::size_t kFiller = 14;

// The built-in fill: byte i is 0xA7 xor 0x3B * i.
constexpr KeyFill BuiltInFill() {
  KeyFill fill{};
  for (unsigned i = 0; i < 16; ++i) fill[i] = static_cast<unsigned char>(0xA7 ^ (0x3B * i));
  return fill;
}

std::string ToHex(const KeyFill& fill) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : fill) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

KeyFill LoadFill() {
  const KeyFill builtIn = BuiltInFill();
  const std::string text = plat::SettingString("CipherFill", ToHex(builtIn));
  // A wrong length or a single bad digit gives the whole built-in fill, never a mixture of the
  // two.
  if (text.size() != 32) return builtIn;
  KeyFill fill{};
  for (std::size_t i = 0; i < 16; ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return builtIn;
    fill[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return fill;
}

// Read from the settings on first use.
std::optional<KeyFill>& CachedFill() {
  // An empty optional means not read yet, which no fill value could express, as all 16-byte values
  // are possible.
  static std::optional<KeyFill> fill;
  return fill;
}

const KeyFill& Fill() {
  std::optional<KeyFill>& fill = CachedFill();
  if (!fill) fill = LoadFill();
  return *fill;
}

// Rounds up to whole blocks and adds 16 bytes for the header and filler: 0 gives 16, 1 gives 32,
// 17 gives 48 and 1,600 gives 1,616.
std::size_t ChunkSize(std::size_t pieceLength) { return kBlock * ((pieceLength + kBlock - 1) / kBlock + 1); }

}  // namespace

void gCrypt::BuildKeyBlock(const std::string& key, unsigned char block[16]) {
  std::memcpy(block, Fill().data(), 16);
  // Laid over the fill, so the order of the copies matters: an 11-byte key leaves fill bytes 11 to
  // 15 in place. Key texts that agree in their first 16 bytes give the same block.
  std::memcpy(block, key.data(), std::min<std::size_t>(16, key.size()));
}

std::string gCrypt::ScriptPassPhrase() { return plat::SettingString("ScriptKey", "kobu_fensia"); }

void gCrypt::ResetForTest() { CachedFill().reset(); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gCrypt", &gCrypt::ResetForTest);

namespace {

std::size_t EncryptChunk(const unsigned char* piece, const SeedRoundKeys& keys, std::size_t length,
                         unsigned char* out) {
  length = std::min(length, kCryptPieceSize);
  const std::size_t size = ChunkSize(length);
  // With at most 1,600 bytes the quotient is at most 100 and fits its byte. A piece of 20 bytes
  // gets the header 1, 4, then two blocks with 12 bytes of padding, then the filler at offsets 34
  // to 47.
  out[0] = static_cast<unsigned char>(length / kBlock);
  out[1] = static_cast<unsigned char>(length % kBlock);
  const std::size_t blocks = (length + kBlock - 1) / kBlock;
  if (length) std::memcpy(out + 2, piece, length);             // an empty piece may have no bytes at all
  std::memset(out + 2 + length, 0, blocks * kBlock - length);  // the last block's padding
  SeedEncryptBlocks(out + 2, blocks, keys);
  // DecryptChunk never reads the filler, so its random bytes do not affect the plain data.
  for (std::size_t i = size - kFiller; i < size; ++i) out[i] = static_cast<unsigned char>(plat::Rand() % 255);
  return size;
}

std::size_t DecryptChunk(const unsigned char* chunk, const SeedRoundKeys& keys, std::size_t chunkLength,
                         unsigned char* out) {
  if (chunkLength < kBlock) return 0;  // not even a header and the filler
  const std::size_t blocksHeld = (chunkLength - kBlock) / kBlock;
  const std::size_t claimed = kBlock * chunk[0] + chunk[1];
  // The header may claim more than is there: in a 48-byte chunk, 200 and 9 claim 3,209 bytes, but
  // only the 32 bytes of its two blocks are taken.
  const std::size_t plain = std::min(claimed, blocksHeld * kBlock);
  if (plain == 0) return 0;
  const std::size_t whole = plain / kBlock, rest = plain % kBlock;
  std::memcpy(out, chunk + 2, whole * kBlock);
  SeedDecryptBlocks(out, whole, keys);
  if (rest) {  // only the plain bytes of the last block are written
    unsigned char block[kBlock];
    std::memcpy(block, chunk + 2 + whole * kBlock, kBlock);
    SeedDecryptBlock(block, keys);
    std::memcpy(out + whole * kBlock, block, rest);
  }
  return plain;
}

}  // namespace

int gCrypt::Encrypt(const std::string& key, const unsigned char* in, std::size_t length, unsigned char** out,
                    std::size_t* outLength) {
  unsigned char keyBlock[16];
  BuildKeyBlock(key, keyBlock);
  const SeedRoundKeys keys = SeedExpandKey(keyBlock);
  const std::size_t fullPieces = length / kCryptPieceSize;
  const std::size_t lastPiece = length % kCryptPieceSize;
  // The last chunk is counted even for an empty piece: 3,200 bytes make two full chunks and one of
  // 16 bytes, 3,248 in all.
  const std::size_t total = fullPieces * kCryptChunkSize + ChunkSize(lastPiece);

  auto* buffer = new unsigned char[total]();
  std::size_t written = 0;
  // Runs to fullPieces inclusive for that last piece, so empty input still gives one chunk.
  for (std::size_t k = 0; k <= fullPieces; ++k) {
    const std::size_t pieceLength = k < fullPieces ? kCryptPieceSize : lastPiece;
    written += EncryptChunk(in + k * kCryptPieceSize, keys, pieceLength, buffer + written);
  }
  *out = buffer;
  *outLength = written;
  return 1;
}

int gCrypt::Decrypt(const std::string& key, const unsigned char* in, std::size_t length, unsigned char** out,
                    std::size_t* outLength) {
  unsigned char keyBlock[16];
  BuildKeyBlock(key, keyBlock);
  const SeedRoundKeys keys = SeedExpandKey(keyBlock);
  // Each chunk yields at most its length - 16 bytes, so the plain bytes stay
  // well inside the buffer and are followed by zeros.
  auto* buffer = new unsigned char[length + 64]();
  std::size_t written = 0;
  // Chunks start at multiples of 1,616, so only the last can be short. The output advances by the
  // bytes really obtained, so a clamped chunk leaves no gap.
  for (std::size_t offset = 0; offset < length; offset += kCryptChunkSize) {
    const std::size_t chunkLength = std::min(kCryptChunkSize, length - offset);
    written += DecryptChunk(in + offset, keys, chunkLength, buffer + written);
  }
  *out = buffer;
  *outLength = written;
  return 1;
}

bool gCrypt::IsWellFormed(const unsigned char* in, std::size_t length) {
  if (!in || length == 0) return false;
  for (std::size_t offset = 0; offset < length; offset += kCryptChunkSize) {
    const std::size_t chunkLength = std::min(kCryptChunkSize, length - offset);
    const bool last = offset + chunkLength == length;
    const unsigned char* chunk = in + offset;
    // A remainder of 16 or more could name the same length in a second way; Encrypt never writes
    // one.
    if (chunkLength < kBlock || chunk[1] >= kBlock) return false;
    const std::size_t claimed = kBlock * chunk[0] + chunk[1];
    if (ChunkSize(claimed) != chunkLength) return false;
    // A full piece is always followed by another chunk, so a last chunk claiming 1,600 bytes means
    // that the end was cut off. Earlier chunks must claim exactly 1,600.
    if (last ? claimed >= kCryptPieceSize : claimed != kCryptPieceSize) return false;
  }
  return true;
}

std::size_t SeedEncryptChunk(const unsigned char* piece, const unsigned char key[16], std::size_t length,
                             unsigned char* out) {
  return EncryptChunk(piece, SeedExpandKey(key), length, out);
}

std::size_t SeedDecryptChunk(const unsigned char* chunk, const unsigned char key[16], std::size_t chunkLength,
                             unsigned char* out) {
  return DecryptChunk(chunk, SeedExpandKey(key), chunkLength, out);
}

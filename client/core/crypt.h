#pragma once
// The script cipher: SEED in electronic-codebook mode over a chunked
// container. The plain data are cut into 1,600-byte pieces (the last one,
// possibly empty, always present); a piece of L bytes becomes a chunk of
// 16 * (ceil(L / 16) + 1) bytes: L div 16, L mod 16, the enciphered blocks
// (the last one zero-padded) and 14 filler bytes.
//
// Settings (built-in keys, defaults are the built-in values):
//   "ScriptKey"   the script pass phrase of the ".csc" files, "kobu_fensia".
//   "CipherFill"  32 hex digits, the 16 key-block bytes that a key text
//                 shorter than 16 bytes leaves in place; read once per process.

#include <cstddef>
#include <string>

constexpr std::size_t kCryptPieceSize = 1600;
constexpr std::size_t kCryptChunkSize = 1616;

class gCrypt {
 public:
  gCrypt() = default;
  virtual ~gCrypt() = default;

  // Builds the container; *out is new[]-allocated, zero-filled, and freed by
  // the caller with delete[]. Returns 1.
  int Encrypt(const std::string& key, const unsigned char* in, std::size_t length, unsigned char** out,
              std::size_t* outLength);
  // Deciphers a container; *out holds length + 64 zero-filled bytes, so the
  // plain bytes are always followed by zeros. Inconsistent chunk headers are
  // clamped to the blocks really there. Returns 1.
  int Decrypt(const std::string& key, const unsigned char* in, std::size_t length, unsigned char** out,
              std::size_t* outLength);

  // True when the data are a container exactly as Encrypt builds it: every
  // chunk's header claims the bytes its length holds, full pieces before the
  // last. Decrypt itself takes anything.
  static bool IsWellFormed(const unsigned char* in, std::size_t length);

  // The fill, then the first min(16, key length) bytes of the key text.
  static void BuildKeyBlock(const std::string& key, unsigned char block[16]);
  static std::string ScriptPassPhrase();
  // Forgets the fill, so that the next use reads the settings again as the
  // first did; for test programs that run many cases.
  static void ResetForTest();
};

// Writes the chunk of a piece of `length` bytes (at most 1,600) and returns
// its size.
std::size_t SeedEncryptChunk(const unsigned char* piece, const unsigned char key[16], std::size_t length,
                             unsigned char* out);
// Writes the chunk's plain bytes and returns their number, never more than
// the blocks of the chunk hold (chunkLength - 16 rounded down to blocks).
std::size_t SeedDecryptChunk(const unsigned char* chunk, const unsigned char key[16], std::size_t chunkLength,
                             unsigned char* out);

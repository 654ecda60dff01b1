#pragma once
// Enciphering of script texts into the ".csc" container and back, under the
// script pass phrase unless another key text is given.

#include <string>
#include <vector>

namespace script_cipher {

std::vector<unsigned char> Encipher(const std::string& plain);
std::vector<unsigned char> Encipher(const std::string& plain, const std::string& key);
std::string Decipher(const std::vector<unsigned char>& cipher);
std::string Decipher(const std::vector<unsigned char>& cipher, const std::string& key);

// The ".csc" name of a ".txt" name and back; other names are returned as
// they are.
std::string CscName(const std::string& txtName);
std::string TxtName(const std::string& cscName);

// Whole-file helpers for the command; false when a file cannot be read or
// written.
bool EncipherFile(const std::string& txtPath, const std::string& cscPath, const std::string& key);
bool DecipherFile(const std::string& cscPath, const std::string& txtPath, const std::string& key);

}  // namespace script_cipher

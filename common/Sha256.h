#pragma once

#include <optional>
#include <string>

// SHA-256 digests as 64 lower-case hexadecimal characters: the checksum a book archive
// travels with, computed the same way by the service that lists it and the program that
// installs it.
class Sha256 {
  public:
    static std::string ofText(const std::string& bytes);
    // Read in pieces, so an archive of any size costs a small buffer; nullopt when the file
    // cannot be read to its end.
    static std::optional<std::string> ofFile(const std::string& path);
};

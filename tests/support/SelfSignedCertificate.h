#pragma once

#include <filesystem>

// A fresh key and self-signed certificate for 127.0.0.1, written as PEM files into a folder,
// for a TLS server on loopback that a client trusts through its CA file.
struct SelfSignedCertificate {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;

    // Empty paths when the files could not be made.
    static SelfSignedCertificate create(const std::filesystem::path& folder);
};

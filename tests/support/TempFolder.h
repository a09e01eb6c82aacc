#pragma once

#include <filesystem>
#include <string>

// A fresh folder of its own under the system's temporary folder, removed with everything in
// it at the end of the test.
class TempFolder {
  public:
    // The folder's name starts "veltaro-<name>-", so a leftover tells which test made it.
    explicit TempFolder(const std::string& name = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path of a file or folder inside.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

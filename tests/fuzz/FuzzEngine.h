#pragma once

#include <string>

// The engine set up once per fuzz process: a headless backend, a silent log and a
// temporary resource folder (holding one small picture, "page.png") searched for every
// name, so the parsers under test can load the pictures their input names.
class FuzzEngine {
  public:
    static FuzzEngine& instance();

    const std::string& folder() const { return folder_; }
    // Drops what the previous input left in the caches.
    void forgetCaches();

  private:
    FuzzEngine();
    ~FuzzEngine();
    std::string folder_;
};

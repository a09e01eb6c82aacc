/*
 * Walks documentsFolder() through its order of choice by changing two environment variables and
 * creating a folder on the way. An existing XDG_DOCUMENTS_DIR comes first, then Documents under
 * HOME, then HOME itself, and with neither variable set the result is empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/DocumentsFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// Sets an environment variable for the test and puts it back after.
class EnvScope {
  public:
    EnvScope(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The value is copied because a later setenv may invalidate the pointer from getenv. A
        // variable that was not set leaves old_ without a value, and the destructor then unsets it
        // again.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~EnvScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the scope, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DocumentsFolder, TheUsersDocumentsThenHomeThenNothing) {
    TempFolder home;
    const std::string documents = home / "Documents";
    EnvScope noXdg("XDG_DOCUMENTS_DIR", std::nullopt);
    {
        EnvScope h("HOME", home.path().string());
        EXPECT_EQ(engine::documentsFolder(), home.path().string());
        std::filesystem::create_directory(documents);
        EXPECT_EQ(engine::documentsFolder(), documents);
        // A named documents folder wins, but only one that is there.
        EnvScope xdg("XDG_DOCUMENTS_DIR", home / "missing");
        EXPECT_EQ(engine::documentsFolder(), documents);
    }
    EnvScope xdg("XDG_DOCUMENTS_DIR", home.path().string());
    EXPECT_EQ(engine::documentsFolder(), home.path().string());
    EnvScope noXdgAgain("XDG_DOCUMENTS_DIR", std::nullopt);
    EnvScope noHome("HOME", std::nullopt);
    EXPECT_EQ(engine::documentsFolder(), "");
}

}  // namespace

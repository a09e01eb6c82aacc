#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/SProfile.h"

struct sqlite3;

// The children of this device. Each profile is a writable folder of its own
// ("profiles/<id>/" under the device's data folder) holding what the program stored before
// profiles existed, under the same names and keys: the settings store with the new-word
// books, bookmarks, switches, login and best scores, the copied word databases, downloads,
// the key file, the learning record. The list itself is "profiles.db" in the device
// folder. A device folder from before profiles becomes the first profile when it is opened:
// its files are moved (renamed) into a staging folder that is renamed into place, and only
// then is the profile listed, so a crash anywhere in between is completed at the next start
// with nothing lost.
class ProfileStore {
  public:
    static constexpr const char* kListFile = "profiles.db";
    static constexpr const char* kFolder = "profiles";
    static constexpr int kAvatarCount = 8;
    static constexpr int kMaxProfiles = 6;
    // Characters (not bytes) of a name.
    static constexpr int kMaxNameLength = 8;
    // The name of the first profile, before a parent renames it.
    static constexpr const char* kFirstName = "宝贝";

    ProfileStore() = default;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Opens (and first makes, or migrates) the device folder's list; there is always at least
    // one profile afterwards. False (logged) when the folder or the list cannot be had.
    bool open(const std::string& deviceFolder);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    std::vector<SProfile> profiles() const;
    std::optional<SProfile> find(int id) const;
    // "<device folder>/profiles/<id>/"; "" when not open.
    std::string folderOf(int id) const;

    // The profile in use, or the last one used when none is in use yet.
    int current() const;

    // A new child; its id, or 0 when the name is empty (after trimming spaces), too long or
    // not text, the avatar is not one of the set, or the device has kMaxProfiles already.
    int add(const std::string& name, int avatar);
    // Deletes the child and its folder; refused for the profile in use and for the last one.
    bool remove(int id);

    // Makes the profile the one in use: the word data and the learning record of the one
    // before are released (the device class carried over), the writable folder and the
    // settings store are pointed at its folder, and the word data and the record are made
    // again if they were there. False (nothing changed) for an unknown id or a folder that
    // cannot be made.
    bool use(int id);
    // Runs at the start of every use(), while the child leaving is still the one in use, so
    // what is kept of them in memory (the time counted since the last save) reaches their own
    // store and not the next child's. One listener; an empty function removes it.
    void setBeforeSwitch(std::function<void()> listener) { beforeSwitch_ = std::move(listener); }

    // A name as add() would keep it ("" when it would refuse it).
    static std::string CleanName(const std::string& name);

  private:
    bool migrate();
    void removeStrayFolders();
    int readCurrent() const;
    bool writeCurrent(int id);

    sqlite3* db_ = nullptr;
    std::string deviceFolder_;
    int inUse_ = 0;
    std::function<void()> beforeSwitch_;
};

ProfileStore& GetProfileStore();

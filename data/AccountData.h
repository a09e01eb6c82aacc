#pragma once

#include <string>

// The in-memory record of the running program: who is logged in and what the service said
// about the account, the volume shown, the two sound switches, the device class and the book
// numbers the word data fills in. Only the switches, the volume and the bookmarks below live
// in the settings store; the account fields are forgotten at exit.
//
// Settings keys used across the program (type, default):
//   "BookUpDown" bool true; "BackgroundSound" bool true; "EffectSound" bool true;
//   "XueUnitWord-%d-%d" int 0 (resume word per volume flag 1 up / 0 down and unit index);
//   "<up|down>-<unit map name>" int 0 (last page of each unit map);
//   "NewWord" + book key, text (the new-word book); "Teach" bool true;
//   "NewWordAutoAdd" bool true (wrong answers fill the new-word book by themselves);
//   "NewWordAutoLeave" bool true (remembered words leave it by themselves);
//   advert id + "NoSee" bool false; "UserName" text; "PasswordCheckBox" bool false;
//   "UserPasswordCode", "UserPassword" text; "UserNameAgain%s", "PasswordMd5Again%s" text;
//   "UserInfo%s" text; "%s_Sign_year", "%s_Sign_month", "%s_Sign_day" int 0;
//   "ZoomReadingJc" bool; "%s-%s-%s-%s" and "%s-Dads-%s-%s-%s" int 0 (best game scores);
//   "ChildSafeMode" bool true (ChildSafeMode).
class AccountData {
  public:
    // The account's keys in the settings store. The "%s" forms are filled with the account
    // name (KeyFor).
    static constexpr const char* kUserNameKey = "UserName";
    static constexpr const char* kPasswordCheckBoxKey = "PasswordCheckBox";
    // The remembered password: the protected form, or the readable coded form of earlier
    // versions; the plain text of still earlier ones sits under kUserPasswordKey.
    static constexpr const char* kUserPasswordCodeKey = "UserPasswordCode";
    static constexpr const char* kUserPasswordKey = "UserPassword";
    // The offline re-login: the account name and the password's verifier.
    static constexpr const char* kUserNameAgainKey = "UserNameAgain%s";
    static constexpr const char* kPasswordMd5AgainKey = "PasswordMd5Again%s";

    // The key of the given form with its "%s" replaced by the name.
    static std::string KeyFor(const char* form, const std::string& name);

    AccountData();
    virtual ~AccountData() = default;

    // Log out: the account fields emptied and the session token forgotten; the level, the
    // switches, the volume and the book numbers stay.
    void RetAccountData();
    void LoadXueUpDownData();
    void setUpDownData(bool isUp);

    void setBookPageViewPos(int page, const std::string& key);
    int getBookPageViewPos(const std::string& key) const;

    // volumeFlag: 1 up, 0 down; unitIndex 0-based.
    void SaveXueUnitWord(int volumeFlag, int unitIndex, int value);
    // The stored resume index, but 0 for a finished unit (stored value equal to wordCount)
    // and for a value outside the unit.
    int getXueUnitWord(int volumeFlag, int unitIndex, int wordCount) const;

    void setBackgroundSound(bool on);
    void setEffectSound(bool on);

    // Filled by the word data when it loads.
    int upUnitCount = 0;
    int downUnitCount = 0;
    bool isUpBook = true;
    int bookNumber = 0;
    int upCurriculumId = 0;
    int downCurriculumId = 0;

    // Filled by the login panel and the service's account information.
    bool isLoggedIn = false;
    std::string userName;
    std::string password;  // as typed at login; memory only, never logged or stored here
    std::string email;
    std::string mobile;
    int points = 0;
    int signInCount = 0;
    int level = 0;
    // The service's session token for the logged-in account; memory only, never logged.
    std::string token;

    bool musicOn = true;
    bool effectsOn = true;

    // Device class (0 phone, 1 tablet) and the class's design size, set at start-up.
    int deviceClass = 1;
    int resourceHeight = 0;
    int resourceWidth = 0;
};

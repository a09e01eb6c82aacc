#pragma once

#include <string>

// What this device keeps of an account's password, in the settings store: the remembered
// password that fills the login box at the next start, sealed with the key of the platform's
// key store so that it cannot be read back without that key, and the verifier of the
// offline re-login, a salted slow hash that can check a password but not give it back.
// Forms that earlier versions stored (the readable coded password, the plain password, the
// unsalted MD5 digest) are still read once and then replaced.
class CredentialStore {
  public:
    // The remembered password, from whichever form is stored; empty when none is stored or
    // the key that sealed it is gone.
    static std::string readRememberedPassword();
    // Stores the password sealed; false, and nothing stored, when no key can be had.
    static bool rememberPassword(const std::string& password);
    // Empties every remembered form.
    static void forgetRememberedPassword();

    // Replaces the account's verifier by one of this password; without a verifier (no slow
    // hash to be had) the old one is forgotten, so an old password never opens the account.
    static void storeOfflineLogin(const std::string& name, const std::string& password);
    // True when name and password are those of the last login the service accepted here.
    // An earlier version's digest that matches is replaced by a verifier.
    static bool checkOfflineLogin(const std::string& name, const std::string& password);
    static void forgetOfflineLogin(const std::string& name);
};

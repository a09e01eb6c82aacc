#pragma once

#include <string>

// What a scene hands over to form one request. Each kind reads the fields it needs (the
// request catalogue lists them) and ignores the rest. Texts are UTF-8 as typed or stored;
// passwords are given as typed and never travel that way.
struct RequestValues {
    std::string userName{};
    std::string password{};     // login, binding login, register; the new one for a change
    std::string oldPassword{};  // password change from the user centre
    std::string openId{};       // binding login, isBindQQ, register (pending QQ, else WeChat)
    std::string mobile{};       // register (empty), modifyUserMobile, updateMobileCode, feedback
    std::string scoreRule{};    // "sign", "study", "test"
    std::string scoreName{};    // "" for "sign", else "%d-%d-%d" (book, curriculum, unit)
    std::string edition{};
    std::string grade{};
    std::string book{};
    std::string content{};     // the feedback text
    std::string smsPurpose{};  // updateMobileCode: "findpwd", "bind" or "change"
    std::string smsTicket{};   // the service's SMS ticket (sid), when it gave one
    std::string smsCode{};     // the code the user typed, checked by the service
    int testId = 0;
};

// The "%d-%d-%d" name of a points award for a unit: the book number, the curriculum id of
// the shown volume and the 1-based unit number.
std::string ScoreName(int bookNumber, int curriculumId, int unitNumber);

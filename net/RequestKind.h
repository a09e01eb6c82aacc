#pragma once

// Every kind of request the program sends to the web service and its static host. A scene
// owns one request object per kind it sends.
enum class RequestKind {
    Login,         // login layer, also the home scene's automatic login
    BindingLogin,  // login binding a pending QQ or WeChat open id
    IsBindQQ,      // is this open id bound to an account?
    Register,
    GetUserInfo,        // after every successful login
    FindPasswordCheck,  // getUserInfo as the find-password check of the bound number
    ChangePassword,     // modifyPassword from the user centre (old password given)
    ResetPassword,      // modifyPassword from the find-password flow (SMS ticket and code)
    ModifyUserMobile,
    OperBeiScore,
    GetTestList,
    SaveTested,
    GetEditionApps,
    UpdateMobileCode,
    Feedback,
    EditionList,
    AdvertList,
    ResultShareList,
    GameShareList,
    ExamShareList,
    Logout,  // revokes the session token; its answer is not read
};

#pragma once

// The fixed texts the program shows for the outcomes of its requests.
namespace service_messages {
inline constexpr const char* kNetworkUnavailable = "请检查您的网络是否可用，请稍后重试！";
inline constexpr const char* kServiceBusy = "网络连接异常，稍后重试！";
inline constexpr const char* kConnectionFailed = "网络连接失败，请稍后重试！";
inline constexpr const char* kWrongAccount = "您输入账号或密码有误！";
inline constexpr const char* kRegisterFailed = "注册失败，请稍后重试！";
inline constexpr const char* kInvalidName = "用户名不合法！";
inline constexpr const char* kForbiddenWords = "包含不允许注册的词语！";
inline constexpr const char* kNameTaken = "用户名已经存在！";
inline constexpr const char* kNoBoundMobile = "您尚未绑定手机,无法找回密码.";
inline constexpr const char* kPasswordChanged = "恭喜您，密码修改成功！";
inline constexpr const char* kPasswordNotChanged = "密码修改失败！";
inline constexpr const char* kSmsCodeFailed = "手机验证码获取失败！";
inline constexpr const char* kSmsCodeSent = "验证码发送成功！";
inline constexpr const char* kWrongSmsCode = "手机验证码不正确";
inline constexpr const char* kEnterSmsCode = "请输入手机验证码";
inline constexpr const char* kFeedbackTaken = "意见提交成功，谢谢您的反馈！";
inline constexpr const char* kFeedbackFailed = "提交失败，请稍后重试！";
inline constexpr const char* kListUnreadable = "数据加载失败！";
// A private request's unseen login was refused: the password taken offline is no longer
// the account's.
inline constexpr const char* kSessionRefused = "登录已失效，请重新登录！";
// The application's name as the service knows it.
inline constexpr const char* kAppName = "Veltaro少儿英语";
}  // namespace service_messages

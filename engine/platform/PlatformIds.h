#pragma once

#include <mutex>
#include <string>

namespace engine {

// The identifiers this application has with the sharing kit and the social platforms. On
// Android they come from the Java side; elsewhere the application sets them from its settings.
// Every value is empty until set. Secrets among them are never logged.
class PlatformIds {
  public:
    std::string shareKitKey() const;
    std::string shareKitSecret() const;
    std::string qqAppId() const;
    std::string qqAppKey() const;
    std::string weChatAppId() const;
    std::string weChatAppSecret() const;

    void setShareKitKey(std::string value);
    void setShareKitSecret(std::string value);
    void setQqAppId(std::string value);
    void setQqAppKey(std::string value);
    void setWeChatAppId(std::string value);
    void setWeChatAppSecret(std::string value);

  private:
    std::string read(const std::string& field) const;
    void write(std::string& field, std::string value);

    mutable std::mutex mutex_;
    std::string shareKitKey_;
    std::string shareKitSecret_;
    std::string qqAppId_;
    std::string qqAppKey_;
    std::string weChatAppId_;
    std::string weChatAppSecret_;
};

}  // namespace engine

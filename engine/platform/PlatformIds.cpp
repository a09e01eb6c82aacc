/*
 * Guards a set of strings with one mutex, so they can be set on one thread and read on another.
 * The public getters and setters go through read() and write(), which take the lock.
 */
#include "engine/platform/PlatformIds.h"

namespace engine {

// Returns a copy made under the lock; a reference would let the caller read the string while
// write() changes it. Two getter calls are two separate locks, so a pair of values may straddle an
// update.
std::string PlatformIds::read(const std::string& field) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return field;
}

// The mutex is not recursive, so neither helper may call the other while holding it.
void PlatformIds::write(std::string& field, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    field = std::move(value);
}

std::string PlatformIds::shareKitKey() const {
    return read(shareKitKey_);
}
std::string PlatformIds::shareKitSecret() const {
    return read(shareKitSecret_);
}
std::string PlatformIds::qqAppId() const {
    return read(qqAppId_);
}
std::string PlatformIds::qqAppKey() const {
    return read(qqAppKey_);
}
std::string PlatformIds::weChatAppId() const {
    return read(weChatAppId_);
}
std::string PlatformIds::weChatAppSecret() const {
    return read(weChatAppSecret_);
}

void PlatformIds::setShareKitKey(std::string value) {
    write(shareKitKey_, std::move(value));
}
void PlatformIds::setShareKitSecret(std::string value) {
    write(shareKitSecret_, std::move(value));
}
void PlatformIds::setQqAppId(std::string value) {
    write(qqAppId_, std::move(value));
}
void PlatformIds::setQqAppKey(std::string value) {
    write(qqAppKey_, std::move(value));
}
void PlatformIds::setWeChatAppId(std::string value) {
    write(weChatAppId_, std::move(value));
}
void PlatformIds::setWeChatAppSecret(std::string value) {
    write(weChatAppSecret_, std::move(value));
}

}  // namespace engine

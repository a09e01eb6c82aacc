#include "engine/gfx/TextureCache.h"

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/Texture.h"
#include "engine/io/FileUtils.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Backend* TextureCache::currentBackend() {
    Backend* backend = Director::instance().getBackend();
    if (backend != backend_) {
        textures_.clear();
        fromMemory_.clear();
        backend_ = backend;
    }
    return backend;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& file) {
    Backend* backend = currentBackend();
    if (auto hit = textures_.find(file); hit != textures_.end()) {
        return hit->second;
    }
    if (file.empty()) {
        log("TextureCache: empty picture name");
        return nullptr;
    }
    std::string fullPath = FileUtils::instance().fullPathForFilename(file);
    if (fullPath.empty()) {
        log("TextureCache: picture not found: %s", file.c_str());
        return nullptr;
    }
    if (auto hit = textures_.find(fullPath); hit != textures_.end()) {
        textures_[file] = hit->second;
        return hit->second;
    }
    if (!backend) {
        log("TextureCache: no backend to load %s", file.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> texture = backend->loadTexture(fullPath);
    if (!texture) {
        log("TextureCache: picture does not decode: %s", fullPath.c_str());
        return nullptr;
    }
    textures_[file] = texture;
    textures_[fullPath] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& key,
                                                const std::string& imageBytes) {
    Backend* backend = currentBackend();
    if (key.empty() || !backend) {
        log("TextureCache: cannot register a picture without %s",
            key.empty() ? "a key" : "a backend");
        return nullptr;
    }
    std::shared_ptr<Texture> texture = backend->decodeTexture(imageBytes, key);
    if (!texture) {
        log("TextureCache: picture %s does not decode (%zu bytes)", key.c_str(), imageBytes.size());
        return nullptr;
    }
    removeTextureForKey(key);
    textures_[key] = texture;
    fromMemory_.insert(texture.get());
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    if (Director::instance().getBackend() != backend_) {
        return nullptr;
    }
    auto hit = textures_.find(key);
    return hit == textures_.end() ? nullptr : hit->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto hit = textures_.find(key);
    if (hit == textures_.end()) {
        return;
    }
    std::shared_ptr<Texture> texture = hit->second;
    std::erase_if(textures_, [&](const auto& entry) { return entry.second == texture; });
    fromMemory_.erase(texture.get());
}

void TextureCache::removeUnusedTextures() {
    // A picture is unused when every reference to it is one of the cache's own names.
    std::unordered_map<const Texture*, long> cacheRefs;
    for (const auto& [name, texture] : textures_) {
        ++cacheRefs[texture.get()];
    }
    std::unordered_set<const Texture*> unused;
    for (const auto& [name, texture] : textures_) {
        if (!fromMemory_.count(texture.get()) && texture.use_count() == cacheRefs[texture.get()]) {
            unused.insert(texture.get());
        }
    }
    std::erase_if(textures_,
                  [&](const auto& entry) { return unused.count(entry.second.get()) > 0; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    fromMemory_.clear();
    // Bitmap fonts hold their pages; they must not keep textures the cache has let go.
    BitmapFont::clearCache();
}

}  // namespace engine

#pragma once

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Backend;
class Texture;

// Pictures loaded once and shared, found again by the name they were asked for or by their
// full path. Downloaded pictures are registered under a key of the caller's choosing.
class TextureCache {
  public:
    static TextureCache& instance();
    ~TextureCache();

    // Resolves the name through the search folders and loads it with the backend; null
    // (and one log line naming the file) when it is missing or does not decode.
    std::shared_ptr<Texture> addImage(const std::string& file);
    // Registers a picture held in memory under `key`, replacing an earlier one; null when
    // the bytes do not decode, and then nothing is registered.
    std::shared_ptr<Texture> addImage(const std::string& key, const std::string& imageBytes);

    // Starts decoding pictures on worker threads, in the order given, so that addImage() for
    // them later only has to make the texture (and waits for a decode still running). A
    // backend that cannot decode off the main thread loads them at addImage() as ever.
    void preloadImages(const std::vector<std::string>& files);
    // False while a preloaded picture is still being decoded: addImage(file) would wait.
    bool isReady(const std::string& file) const;

    std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;
    // Forgets the texture under `key` and every other name it was cached under.
    void removeTextureForKey(const std::string& key);
    // Also forgets the bitmap fonts, whose pages are textures of this cache.
    void removeAllTextures();
    // Forgets the pictures loaded from files that nothing but the cache holds any more;
    // pictures registered from memory stay, since they cannot be loaded again. The cache
    // runs it after every change of the scene stack (a hook of the director), so a scene's
    // pictures leave with the scene; a reset of the director empties it.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    TextureCache();
    // Textures belong to the backend that made them; a new backend starts a fresh cache.
    Backend* currentBackend();

    // Waits for the workers; their results are dropped.
    void dropPreloads();

    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    // Decodes under way or done, by full path, until addImage() takes them.
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<void>>> preloads_;
    std::vector<std::future<void>> workers_;
    std::unordered_set<const Texture*> fromMemory_;
    Backend* backend_ = nullptr;
};

}  // namespace engine

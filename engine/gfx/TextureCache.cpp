/*
 * Keeps loaded textures in one map in which a texture may stand under several names, usually the
 * name asked for and its full path. preloadImages() decodes files on worker threads and leaves
 * futures in preloads_; addImage() takes such a result, or loads the file itself, and makes the
 * texture on the calling thread. The workers touch nothing but their own jobs, and the maps have
 * no lock. Loading and preloading pass through currentBackend() first, which empties the cache
 * when the backend has changed. A hook on the director's scene stack drops textures that are no
 * longer held elsewhere.
 */
#include "engine/gfx/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/Texture.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// The director outlives the cache (the cache's constructor makes it first), so its hook may
// outlive the cache at exit.
bool g_cacheAlive = false;

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    g_cacheAlive = true;
    Director::instance().addStackHook([](Director::StackEvent event) {
        if (!g_cacheAlive) {
            return;
        }
        if (event == Director::StackEvent::Changed) {
            instance().removeUnusedTextures();
        } else {
            instance().removeAllTextures();
        }
    });
}

TextureCache::~TextureCache() {
    // Tells the director's hook to return at once, so that it does not call instance() on a
    // destroyed cache.
    g_cacheAlive = false;
    dropPreloads();
}

void TextureCache::dropPreloads() {
    // The running decodes finish first; a worker goes through its whole list, so this can block
    // for a while.
    for (auto& worker : workers_) {
        worker.wait();
    }
    workers_.clear();
    preloads_.clear();
}

void TextureCache::preloadImages(const std::vector<std::string>& files) {
    Backend* backend = currentBackend();
    if (!backend) {
        return;
    }
    // Shared by the list here and the worker that runs it, so it outlives this call. The worker
    // fills the promise; preloads_ holds the matching future.
    struct Job {
        std::function<std::shared_ptr<void>()> decode;
        std::promise<std::shared_ptr<void>> done;
    };
    std::vector<std::shared_ptr<Job>> jobs;
    for (const std::string& file : files) {
        if (file.empty() || textures_.count(file)) {
            continue;
        }
        std::string fullPath = FileUtils::instance().fullPathForFilename(file);
        // The check of preloads_ also catches a file listed twice in this call, since its first
        // mention has already been entered below.
        if (fullPath.empty() || textures_.count(fullPath) || preloads_.count(fullPath)) {
            continue;  // a missing picture is reported when it is asked for
        }
        auto decode = backend->pictureDecoder(fullPath);
        // Jobs collected before this point still run.
        if (!decode) {
            break;  // loaded at addImage() instead
        }
        auto job = std::make_shared<Job>();
        job->decode = std::move(decode);
        // Entered before a worker starts, so addImage() and isReady() find the decode from the
        // moment this call returns.
        preloads_[fullPath] = job->done.get_future().share();
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        return;
    }
    // Pictures are dealt out in turn, so the first few (the ones a first frame waits for)
    // are decoded side by side.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most four workers, and no more than there are jobs or cores. hardware_concurrency() may
    // report 0, hence the floor of 1 above.
    std::size_t count = std::min<std::size_t>({jobs.size(), 4, cores});
    for (std::size_t w = 0; w < count; ++w) {
        std::vector<std::shared_ptr<Job>> mine;
        // With 10 jobs and 4 workers, the first worker takes jobs 0, 4 and 8, the second 1, 5 and
        // 9.
        for (std::size_t i = w; i < jobs.size(); i += count) {
            mine.push_back(jobs[i]);
        }
        // The future has to be kept: one returned by std::async blocks in its destructor, so
        // dropping it here would make this loop wait for each worker in turn.
        workers_.push_back(std::async(std::launch::async, [mine = std::move(mine)] {
            for (const auto& job : mine) {
                // Every promise is kept: addImage() waits on it. A decode that fails
                // outright (no memory) counts as a picture that does not decode.
                std::shared_ptr<void> decoded;
                try {
                    decoded = job->decode();
                } catch (...) {
                    decoded = nullptr;
                }
                job->done.set_value(std::move(decoded));
            }
        }));
    }
}

// A picture without a pending preload counts as ready, whether it is cached, missing or was never
// preloaded; addImage() may then still load it from the file.
bool TextureCache::isReady(const std::string& file) const {
    std::string fullPath = FileUtils::instance().fullPathForFilename(file);
    auto hit = preloads_.find(fullPath);
    return hit == preloads_.end() ||
           hit->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Backend* TextureCache::currentBackend() {
    Backend* backend = Director::instance().getBackend();
    // Preloads go first, while the workers' decoders came from the former backend. A change to no
    // backend empties the cache as well.
    if (backend != backend_) {
        dropPreloads();
        textures_.clear();
        fromMemory_.clear();
        backend_ = backend;
    }
    return backend;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& file) {
    Backend* backend = currentBackend();
    // The name as given is tried before any path is resolved, so repeated requests skip the file
    // lookup. This also finds pictures registered from memory.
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
        // Remembers this spelling too, so that the next request for it hits at the first lookup.
        textures_[file] = hit->second;
        return hit->second;
    }
    if (!backend) {
        log("TextureCache: no backend to load %s", file.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> texture;
    if (auto preload = preloads_.find(fullPath); preload != preloads_.end()) {
        // Blocks until the worker has kept its promise. The result is null when the decode threw.
        std::shared_ptr<void> decoded = preload->second.get();
        // A result is used once. If no texture comes of it, the next request goes through
        // loadTexture().
        preloads_.erase(preload);
        texture = backend->makeTexture(std::move(decoded), fullPath);
    } else {
        texture = backend->loadTexture(fullPath);
    }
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
    // Comes after the decode, so bytes that do not decode leave the earlier picture in place.
    removeTextureForKey(key);
    textures_[key] = texture;
    fromMemory_.insert(texture.get());
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    // Being const, this cannot empty the cache after a change of backend, so it hides the old
    // textures instead.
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
    // Holds its own reference, because erasing destroys the map entry that hit points to while the
    // comparison still needs the texture.
    std::shared_ptr<Texture> texture = hit->second;
    std::erase_if(textures_, [&](const auto& entry) { return entry.second == texture; });
    // A stale address left here could match a later texture allocated at the same place and keep
    // it from being dropped as unused.
    fromMemory_.erase(texture.get());
}

void TextureCache::removeUnusedTextures() {
    // A picture is unused when every reference to it is one of the cache's own names.
    std::unordered_map<const Texture*, long> cacheRefs;
    // Bound by reference, since a copy would raise use_count(). A texture under two names has 2
    // cache references; a use count of 2 means unused, while one sprite holding it makes 3.
    for (const auto& [name, texture] : textures_) {
        ++cacheRefs[texture.get()];
    }
    std::unordered_set<const Texture*> unused;
    for (const auto& [name, texture] : textures_) {
        if (!fromMemory_.count(texture.get()) && texture.use_count() == cacheRefs[texture.get()]) {
            unused.insert(texture.get());
        }
    }
    // Erasing waits until all are judged: dropping one name earlier would lower use_count() but
    // not the number in cacheRefs.
    std::erase_if(textures_,
                  [&](const auto& entry) { return unused.count(entry.second.get()) > 0; });
}

void TextureCache::removeAllTextures() {
    dropPreloads();
    textures_.clear();
    fromMemory_.clear();
    // Bitmap fonts hold their pages; they must not keep textures the cache has let go.
    BitmapFont::clearCache();
}

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// Every scene of a program, by name, with how to create it and the named states worth
// showing (a screen deep inside a scene). The tour of scenes and the smoke test walk it.
class SceneRegistry {
  public:
    using Factory = std::function<std::shared_ptr<Scene>()>;
    // Brings a freshly created (and already running) scene into a state.
    using StateSetter = std::function<void(Scene&)>;

    struct State {
        std::string name;
        StateSetter apply;
    };
    struct Entry {
        std::string name;
        Factory create;
        std::vector<State> states;
    };

    static SceneRegistry& instance();

    void add(const std::string& name, Factory create);
    void addState(const std::string& scene, const std::string& state, StateSetter apply);
    const Entry* find(const std::string& name) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace engine

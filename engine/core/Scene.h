#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// The root of a tree the director runs; its content size is the visible size.
class Scene : public Node {
  public:
    static std::shared_ptr<Scene> create();
    bool init() override;
};

}  // namespace engine

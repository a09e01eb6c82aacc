#pragma once

#include <memory>
#include <string>

#include "engine/testing/Stage.h"
#include "net/ServiceEndpoints.h"
#include "tests/support/ScriptedServer.h"

// A headless stage (frames deliver network answers, temporary writable folder and settings)
// with a scripted server on loopback that every endpoint points to. Undone at the end.
class NetTestEnvironment {
  public:
    NetTestEnvironment() { SetServiceEndpoints(ServiceEndpoints::withBase(server.base())); }
    ~NetTestEnvironment() { SetServiceEndpoints(ServiceEndpoints::defaults()); }

    // Every log line so far, joined.
    std::string allLog() const {
        std::string all;
        for (const auto& line : stage.logLines()) {
            all += line;
            all += '\n';
        }
        return all;
    }

    ScriptedServer server;
    engine::testing::Stage stage;
};

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/DisplayClass.h"
#include "common/ui/MessageBox.h"
#include "engine/core/Scene.h"
#include "engine/gfx/LayerColor.h"
#include "engine/testing/Stage.h"
#include "engine/ui/Widget.h"

// A scene layer that carries the box as its second base, as every scene of the program
// does, and notes which of its handlers saw which touch events.
class BoxHost : public engine::LayerColor, public MessageBox {
  public:
    // A handler of this host by the name it is recorded under.
    MessageBox::TouchHandler handler(const std::string& name) {
        return [this, name](engine::Widget*, engine::TouchEventType type) {
            if (type == engine::TouchEventType::Ended) {
                ended.push_back(name);
            }
        };
    }

    std::vector<std::string> ended;
};

// The test stage with the built resources for one device class, running a scene that
// holds one BoxHost.
class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { boot(E_Display_Pad); }

    void boot(E_Display_Pad_Phone displayClass) {
        stage_.reset();
        engine::testing::StageOptions options;
        if (displayClass == E_Display_Pad) {
            options.width = 2048;
            options.height = 1536;
            options.searchPaths = {"padhd", "public"};
        } else {
            options.width = 1920;
            options.height = 1080;
            options.searchPaths = {"phone", "public"};
        }
        options.resourceRoot = VELTARO_RESOURCES_DIR;
        stage_ = std::make_unique<engine::testing::Stage>(options);
        auto scene = engine::Scene::create();
        auto host = engine::makeNode<BoxHost>(engine::Color4B{228, 242, 245, 255},
                                              static_cast<float>(options.width),
                                              static_cast<float>(options.height));
        host_ = host.get();
        scene->addChild(host);
        stage_->run(scene);
    }

    // Every part of the box, created as the scenes create them.
    void createEverything(E_Display_Pad_Phone displayClass = E_Display_Pad) {
        BoxHost& h = host();
        h.LoadMessageBox(&h, h.handler("ok"));
        h.LoadMessageBoxOK(&h, h.handler("confirm_ok"), h.handler("confirm_cancel"));
        h.LoadMessageBoxRetXue(&h, h.handler("restart"), h.handler("resume"));
        h.CreateLoading(&h);
        h.CreatePrompt(&h);
        h.CreatePromptExit(&h, displayClass);
        h.CreateTeach(&h, h.handler("teach"));
        h.LoadMessageBoxXueScene(&h, h.handler("close"), h.handler("review_wrong"),
                                 h.handler("relearn"), h.handler("unit_test"),
                                 h.handler("next_unit"), h.handler("balloon"), h.handler("mole"),
                                 h.handler("listening"));
        stage().frame();
    }

    bool rootVisible() const {
        engine::Widget* root = host_->getMessageBoxRoot();
        return root && root->isVisible();
    }

    engine::testing::Stage& stage() { return *stage_; }
    BoxHost& host() { return *host_; }

  private:
    std::unique_ptr<engine::testing::Stage> stage_;
    BoxHost* host_ = nullptr;
};

// "确定" and "你好，Veltaro" in GBK, as the scenes hand their texts in.
inline const std::string kOkGbk = "\xC8\xB7\xB6\xA8";
inline const std::string kHelloGbk =
    "\xC4\xE3\xBA\xC3\xA3\xAC"
    "Veltaro";

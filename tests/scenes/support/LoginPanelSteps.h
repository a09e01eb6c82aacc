#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "net/AdvertisingData.h"
#include "scenes/home/LoginScene.h"
#include "share/ShareSdk.h"
#include "support/EndpointsAt.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/ScriptedServer.h"

// Steps of the tests of the login panel ("Login.json") over the home screen.

// The string of a named text widget of the running scene.
inline std::string TextOf(const SceneStage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : "<missing " + name + ">";
}

// Types into the edit box that stands for a text field of "Login.json", as a user does:
// tap it, then type.
inline bool TypeInto(SceneStage& stage, const std::string& textField, const std::string& text) {
    auto* box = stage.findAs<engine::EditBox>(textField + "_editbox");
    if (!box) {
        return false;
    }
    box->setText("");
    if (!stage.tap(textField + "_editbox")) {
        return false;
    }
    stage.type(text);
    return box->getText() == text;
}

// The home screen on a stage, with the advert record and the sharing object fresh for every
// test.
class HomeStageTest : public ::testing::Test {
  protected:
    void SetUp() override { GetAdvertisingData()->shownThisRun = false; }
    void TearDown() override {
        ReleaseGetAdvertisingData();
        ReleaseShare();
    }

    LoginScene* openHome(SceneStage& stage) {
        stage.run(LoginScene::createScene());
        return RunningLayer<LoginScene>(stage);
    }
};

#include "scenes/account/AccountScenes.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/io/HttpClient.h"
#include "engine/ui/EditBox.h"
#include "scenes/account/UserScene.h"
#include "scenes/home/AboutScene.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/home/GradeManageScene.h"

namespace {

// The layer of a scene made by one of the createScene() functions.
template <class T>
T* layerOf(engine::Scene& scene) {
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// The edition of the sample content, so that the tour shows a list that exists.
constexpr const char* kSampleEdition = "Veltaro快乐英语";
constexpr const char* kImportedEdition = "Veltaro课堂英语";

}  // namespace

void RegisterAccountScenes() {
    auto& registry = engine::SceneRegistry::instance();

    registry.add("UserScene", [] { return UserScene::createScene(); });
    registry.addState("UserScene", "points", [](engine::Scene& scene) {
        if (auto* user = layerOf<UserScene>(scene)) {
            user->GetScoreButtonEvent(nullptr, engine::TouchEventType::Ended);
        }
    });
    registry.addState("UserScene", "password", [](engine::Scene& scene) {
        if (auto* user = layerOf<UserScene>(scene)) {
            user->showPasswordWindow();
        }
    });
    registry.addState("UserScene", "phone", [](engine::Scene& scene) {
        if (auto* user = layerOf<UserScene>(scene)) {
            user->showBindingWindow();
        }
    });
    registry.addState("UserScene", "phone-change", [](engine::Scene& scene) {
        if (auto* user = layerOf<UserScene>(scene)) {
            user->showModifyPhoneWindow();
        }
    });
    registry.addState("UserScene", "logout", [](engine::Scene& scene) {
        if (auto* user = layerOf<UserScene>(scene)) {
            user->NullifyUserButtonEvent(nullptr, engine::TouchEventType::Ended);
        }
    });

    registry.add("BookManageScene", [] { return BookManageScene::createScene(); });
    registry.add("GradeManageScene", [] { return GradeManageScene::createScene(kSampleEdition); });
    registry.addState("GradeManageScene", "book-download", [](engine::Scene& scene) {
        // The sample content's second edition holds a book imported for download: its list
        // takes the place of the first edition's, and the list and its pictures are waited
        // for here, so the picture shows the entry with its figure, not the loading box.
        auto grades = GradeManageScene::create();
        if (!grades) {
            return;
        }
        scene.removeAllChildren();
        scene.addChild(grades);
        grades->showBookProgressOnceListed(42);
        grades->LoadHttpGradeListData(kImportedEdition);
        auto& http = engine::HttpClient::instance();
        http.waitForPending(3);
        grades->UpdateDownload(0);
        http.waitForPending(3);
        grades->LoadData(0);
    });

    registry.add("AboutScene", [] { return AboutScene::createScene(); });
    registry.addState("AboutScene", "feedback", [](engine::Scene& scene) {
        if (auto* about = layerOf<AboutScene>(scene)) {
            about->showOpinionForm();
        }
    });
    // A long opinion being typed: its lines wrap, the last one in sight with the caret.
    registry.addState("AboutScene", "feedback-long", [](engine::Scene& scene) {
        if (auto* about = layerOf<AboutScene>(scene)) {
            about->showOpinionForm();
            if (engine::EditBox* box = about->getInputBox()) {
                box->openKeyboard();
                std::string opinion;
                for (int i = 0; i < 8; ++i) {
                    opinion += "我家孩子每天都用它学单词，希望多一些游戏。";
                }
                box->insertText(opinion + "\nThank you for the balloon game!");
            }
        }
    });
}

#pragma once

#include <string>
#include <vector>

#include "data/SQLData.h"
#include "data/SWord.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "scenes/games/GameStartSequence.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"

// Words of a made-up unit: "w1" ... "wN", each with its own meaning and example, so the
// substring rule of the word draws never takes one for another.
inline std::vector<SWord> MadeUpWords(int count, const std::string& prefix = "w") {
    std::vector<SWord> words;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        words.push_back({prefix + n, "meaning " + prefix + n, "", "example " + prefix + n,
                         "translation<" + prefix + n + ">"});
    }
    return words;
}

// Makes `words` unit 1 of the up volume and the current unit, as the unit map would.
inline void MakeCurrentUnit(const std::vector<SWord>& words) {
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    if (data->upUnits.empty()) {
        data->upUnits.resize(1);
    }
    data->upUnits[0] = words;
    data->OpenUnitXue(0);
}

// Runs the game scene and lets the start sequence pass: the first frame after it has begun
// the first round.
template <class Game>
Game* StartGame(SceneStage& stage, std::shared_ptr<engine::Scene> scene) {
    stage.run(std::move(scene));
    stage.advance(GameStartSequence::kSeconds + 0.1);
    return RunningLayer<Game>(stage);
}

inline engine::Vec2 CentreOf(const engine::Rect& box) {
    return {box.midX(), box.midY()};
}

inline int PlayedCount(const std::string& path) {
    auto* audio = engine::recordingAudioPlayer();
    if (!audio) {
        return 0;
    }
    int n = 0;
    for (const auto& played : audio->paths(engine::AudioEventKind::PlayEffect)) {
        n += played == path ? 1 : 0;
    }
    return n;
}

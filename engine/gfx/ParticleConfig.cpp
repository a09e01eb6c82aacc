/*
 * Turns the text of a particle file into a ParticleConfig in one pass. The format and version are
 * checked first, then the members an effect cannot do without, and the first one that fails ends
 * the parse with its reason in the error string. The remaining members are optional and fall back
 * to defaults. The small readers above parse return nullopt for a missing or mistyped member,
 * which lets the caller decide between an error and a default.
 */
#include "engine/gfx/ParticleConfig.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/json/JsonReader.h"

namespace engine {
namespace {

using Value = rapidjson::Value;

// A member of the wrong type counts as missing.
std::optional<float> numberMember(const Value& root, const char* name) {
    // FindMember may only be called on an object, so callers check that first.
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsNumber()) {
        return std::nullopt;
    }
    double value = it->value.GetDouble();
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// Both parts must be numbers or the whole vector counts as missing: with x given and y absent, the
// caller's default replaces x too.
std::optional<Vec2> vectorMember(const Value& root, const char* name) {
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsObject()) {
        return std::nullopt;
    }
    auto x = numberMember(it->value, "x");
    auto y = numberMember(it->value, "y");
    if (!x || !y) {
        return std::nullopt;
    }
    return Vec2(*x, *y);
}

// All four channels are required, alpha included; there is no default of opaque.
std::optional<Color4F> colourMember(const Value& root, const char* name) {
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsObject()) {
        return std::nullopt;
    }
    auto r = numberMember(it->value, "r");
    auto g = numberMember(it->value, "g");
    auto b = numberMember(it->value, "b");
    auto a = numberMember(it->value, "a");
    if (!r || !g || !b || !a) {
        return std::nullopt;
    }
    return Color4F{*r, *g, *b, *a};
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::parse(const std::string& json, std::string& error) {
    rapidjson::Document doc;
    if (!JsonReader::parse(doc, json) || !doc.IsObject()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != "veltaro-particles") {
        error = "format is not \"veltaro-particles\"";
        return std::nullopt;
    }
    auto version = doc.FindMember("version");
    if (version == doc.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != 1) {
        error = "version is not 1";
        return std::nullopt;
    }

    ParticleConfig config;
    auto texture = doc.FindMember("texture");
    if (texture == doc.MemberEnd() || !texture->value.IsString() ||
        texture->value.GetStringLength() == 0) {
        error = "texture missing";
        return std::nullopt;
    }
    // Copied by length, so that a NUL inside the name survives the copy and the check below can
    // find it.
    config.texture.assign(texture->value.GetString(), texture->value.GetStringLength());
    // A NUL would cut the name short wherever it is used as a file name.
    if (config.texture.find('\0') != std::string::npos) {
        error = "texture name holds a NUL";
        return std::nullopt;
    }

    // Checked and clamped as a 64-bit number before the cast to int: 3000000000 becomes 5000
    // instead of overflowing. A fraction such as 10.5 is refused.
    auto maxParticles = doc.FindMember("maxParticles");
    if (maxParticles == doc.MemberEnd() || !maxParticles->value.IsInt64() ||
        maxParticles->value.GetInt64() < 1) {
        error = "maxParticles missing or below 1";
        return std::nullopt;
    }
    config.maxParticles =
        static_cast<int>(std::min<std::int64_t>(maxParticles->value.GetInt64(), kMostParticles));

    // A rate of 0 is accepted and gives an effect without births; a rate above the limit is
    // lowered without an error.
    auto emissionRate = numberMember(doc, "emissionRate");
    if (!emissionRate || *emissionRate < 0) {
        error = "emissionRate missing or negative";
        return std::nullopt;
    }
    config.emissionRate = std::min(*emissionRate, kMostBirthsPerSecond);

    auto life = numberMember(doc, "life");
    auto startSize = numberMember(doc, "startSize");
    auto startColor = colourMember(doc, "startColor");
    if (!life || !startSize || !startColor) {
        // Names only the first unusable member, and a mistyped one is reported as missing too.
        error = !life ? "life missing" : !startSize ? "startSize missing" : "startColor missing";
        return std::nullopt;
    }
    config.life = *life;
    config.startSize = *startSize;
    config.startColor = *startColor;

    // From here on nothing can fail the file: a mistyped member silently takes its default.
    config.duration = numberMember(doc, "duration").value_or(-1);
    config.lifeVar = numberMember(doc, "lifeVar").value_or(0);
    config.angle = numberMember(doc, "angle").value_or(90);
    config.angleVar = numberMember(doc, "angleVar").value_or(0);
    config.speed = numberMember(doc, "speed").value_or(0);
    config.speedVar = numberMember(doc, "speedVar").value_or(0);
    config.gravity = vectorMember(doc, "gravity").value_or(Vec2());
    config.positionVar = vectorMember(doc, "positionVar").value_or(Vec2());
    config.startSizeVar = numberMember(doc, "startSizeVar").value_or(0);
    config.endSize = numberMember(doc, "endSize").value_or(-1);
    config.endSizeVar = numberMember(doc, "endSizeVar").value_or(0);
    config.startSpin = numberMember(doc, "startSpin").value_or(0);
    config.startSpinVar = numberMember(doc, "startSpinVar").value_or(0);
    config.endSpin = numberMember(doc, "endSpin").value_or(0);
    config.endSpinVar = numberMember(doc, "endSpinVar").value_or(0);
    config.startColorVar = colourMember(doc, "startColorVar").value_or(Color4F{0, 0, 0, 0});
    // Relies on startColor being set above. Without an endColor each particle moves towards the
    // file's plain start colour, so a variation added by startColorVar fades out over its life.
    config.endColor = colourMember(doc, "endColor").value_or(config.startColor);
    config.endColorVar = colourMember(doc, "endColorVar").value_or(Color4F{0, 0, 0, 0});
    // Only a JSON true switches additive blending on; a number such as 1 leaves it off.
    auto additive = doc.FindMember("blendAdditive");
    config.blendAdditive =
        additive != doc.MemberEnd() && additive->value.IsBool() && additive->value.GetBool();
    return config;
}

}  // namespace engine

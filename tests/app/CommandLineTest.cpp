/*
 * Feeds argument lists to ParseCommandLine and checks the parsed fields, the arguments passed on
 * in rest, and the refusals. A refused line gives a result that tests false and a message in the
 * error string, so the tests assert the result before reading fields through it.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, RendererIsAutoUnlessNamed) {
    std::string error;
    auto line = ParseCommandLine({}, &error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->renderer, "auto");
    for (const char* name : {"auto", "hardware", "software"}) {
        line = ParseCommandLine({"--renderer", name}, &error);
        ASSERT_TRUE(line) << name;
        EXPECT_EQ(line->renderer, name);
    }
}

TEST(CommandLineTest, ARendererNameItDoesNotKnowIsAnError) {
    // One list has an unknown value, the other no value at all; in both cases the message must
    // name the option.
    for (std::vector<std::string> args : {std::vector<std::string>{"--renderer", "opengl"},
                                          std::vector<std::string>{"--renderer"}}) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, &error));
        EXPECT_NE(error.find("--renderer"), std::string::npos) << error;
    }
}

TEST(CommandLineTest, EveryOptionIsKnownOrRefused) {
    std::string error;
    // Mixes options that end in fields with ones handed on, and gives one value after an equals
    // sign instead of as a separate argument.
    auto line = ParseCommandLine(
        {"--window", "1920x1080", "--service", "http://127.0.0.1:1", "--allow-plain-http",
         "--share-url=https://s.example", "--tour", "--headless", "--version"},
        &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->windowWidth, 1920);
    EXPECT_TRUE(line->version);
    EXPECT_EQ(line->rest,
              (std::vector<std::string>{"--service", "http://127.0.0.1:1", "--allow-plain-http",
                                        "--share-url", "https://s.example"}));
    EXPECT_TRUE(ParseCommandLine({"-h"}, &error)->help);

    // The messages are compared whole, so a change of wording in the parser must be repeated here.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--window"}, "--window needs a value"},
        {{"--headless", "stray"}, "unexpected argument stray"},
        {{"--service"}, "--service needs a value"},
        {{"-x"}, "unknown option -x"},
    };
    for (const auto& r : refused) {
        // Cleared so that a message left by the previous case cannot pass for this one.
        error.clear();
        EXPECT_FALSE(ParseCommandLine(r.args, &error)) << r.says;
        EXPECT_EQ(error, r.says);
    }
}

}  // namespace

// Both switches are checked in the default state and when given, and --fullscreen must also be
// listed in the usage text.
TEST(CommandLineTest, KioskOptionsAreOffUnlessGiven) {
    std::string error;
    auto line = ParseCommandLine({}, &error);
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->fullscreen);
    EXPECT_FALSE(line->mute);
    line = ParseCommandLine({"--fullscreen", "--mute"}, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->fullscreen);
    EXPECT_TRUE(line->mute);
    EXPECT_NE(std::string(kUsage).find("--fullscreen"), std::string::npos);
    // A switch takes no value, so one attached with an equals sign makes the whole line fail.
    EXPECT_FALSE(ParseCommandLine({"--mute=yes"}, &error));
}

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
    for (std::vector<std::string> args : {std::vector<std::string>{"--renderer", "opengl"},
                                          std::vector<std::string>{"--renderer"}}) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, &error));
        EXPECT_NE(error.find("--renderer"), std::string::npos) << error;
    }
}

}  // namespace

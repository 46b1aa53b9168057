// The installed manual page describes the same options as --help: a new option, or one renamed,
// must reach both.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/CommandLine.h"

namespace hl::app {
namespace {

// Every option name in `text`: "--word-word" or a one-letter "-X", standing on its own (after a
// space, a bracket, a bar or at a line's start), so "Ctrl-C" and "frame-rate" do not count.
std::set<std::string> OptionNames(const std::string& text) {
    static const std::regex option(R"((?:^|[\s\[|(])(--[a-z][a-z-]*[a-z]|-[a-zA-Z])(?![a-zA-Z]))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

std::string ManualText() {
    std::ifstream in(std::string(HEARTHLINE_PROJECT_DIR) + "/packaging/hearthline.6");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // roff writes a literal minus as "\-" and puts macros like ".BR" before words.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), " ");
}

TEST(ManualPage, NamesEveryOptionOfTheHelpTextAndNoOther) {
    const std::string manual = ManualText();
    ASSERT_FALSE(manual.empty()) << "packaging/hearthline.6 is missing";
    const std::set<std::string> help = OptionNames(Usage("hearthline"));
    const std::set<std::string> page = OptionNames(manual);
    EXPECT_TRUE(help.count("--seconds") && help.count("-V")) << "the option pattern misses names";
    for (const std::string& name : help)
        EXPECT_TRUE(page.count(name)) << name << " is in --help, not in the manual page";
    for (const std::string& name : page)
        EXPECT_TRUE(help.count(name)) << name << " is in the manual page, not in --help";
}

TEST(ManualPage, CarriesTheVersionTheProgramPrints) {
    EXPECT_NE(ManualText().find("\"hearthline " HEARTHLINE_VERSION "\""), std::string::npos);
}

}  // namespace
}  // namespace hl::app

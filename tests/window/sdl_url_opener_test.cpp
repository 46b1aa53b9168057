// Which links reach the system, and what a refusal looks like. The launcher is a fake: nothing
// here starts a browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sdl/SdlUrlOpener.h"
#include "app/sdl/UrlCheck.h"
#include "tests/window/LogCapture.h"

namespace hl::sdl {
namespace {

TEST(UrlCheck, AcceptsOnlyHttpsLinksWithAHostAndNothingThatCouldReadAsSomethingElse) {
    struct Case {
        std::string url;
        const char* refusal;  // a word of the reason, or nullptr when the link may go
    };
    const Case cases[] = {
        {"https://example.org", nullptr},
        {"https://example.org/", nullptr},
        {"https://store.example.org/app?id=hearthline&hl=en#reviews", nullptr},
        {"https://example.org:8443/a%20b", nullptr},
        {"https://xn--bcher-kva.example/", nullptr},
        {"http://example.org", "https"},
        {"HTTPS://example.org", "https"},
        {"market://details?id=hearthline", "https"},
        {"file:///etc/passwd", "https"},
        {"javascript:alert(1)", "https"},
        {"example.org", "https"},
        {"", "https"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://?q=1", "no host"},
        {"https://:443/", "no host"},
        {"https://shop@elsewhere.example/", "user"},
        {"https://example.org:/", "port"},
        {"https://example.org:44a/", "port"},
        {"https://.example.org/", "host"},
        {"https://exa..mple.org/", "host"},
        {"https://ex_ample.org/", "host"},
        {"https://[::1]/", "host"},
        {"https://example.org/a b", "space"},
        {" https://example.org", "space"},
        {"https://example.org/\n--flag", "control"},
        {"https://example.org/\t", "control"},
        {std::string("https://example.org/\0x", 22), "control"},
        {"https://example.org/\x7f", "control"},
        {"https://example.org/caf\xc3\xa9", "ASCII"},
        {"https://example.org/\"quoted\"", "'\"'"},
        {"https://example.org/`id`", "'`'"},
        {"https://example.org/a\\b", "'\\'"},
        {"https://example.org/<script>", "'<'"},
        {"https://example.org/" + std::string(kLongestUrl, 'a'), "longer"},
    };
    for (const Case& c : cases) {
        auto why = WhyUrlRefused(c.url);
        if (!c.refusal) {
            EXPECT_FALSE(why) << PrintableUrl(c.url) << ": " << why.value_or("");
        } else {
            // An ASSERT, since the next line dereferences the reason. PrintableUrl is used in the
            // messages because several of these links hold control characters.
            ASSERT_TRUE(why) << PrintableUrl(c.url) << " should be refused";
            // Looks for a word rather than the whole sentence, so a reason can be reworded as long
            // as it keeps that word.
            EXPECT_NE(why->find(c.refusal), std::string::npos) << PrintableUrl(c.url) << ": " << *why;
        }
    }
}

TEST(SdlUrlOpener, HandsOnlyCheckedLinksToTheLauncherAndLogsOneLinePerRefusal) {
    test::LogCapture logs;
    std::vector<std::string> launched;
    bool launcherFinds = true;
    // Records the link before answering, so a launch that fails is still seen to have been tried.
    // The captures are by reference, which lets the test change the answer midway.
    SdlUrlOpener opener([&](const std::string& url) {
        launched.push_back(url);
        return launcherFinds;
    });

    EXPECT_TRUE(opener.Open("https://example.org/app"));
    EXPECT_FALSE(opener.Open("http://example.org/app"));
    EXPECT_FALSE(opener.Open("https://example.org/\r\n[url] opened everything"));
    launcherFinds = false;
    // This link passes the check and reaches the launcher; the false result is the launcher's own
    // answer.
    EXPECT_FALSE(opener.Open("https://example.org/none")) << "nothing took it";

    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/app", "https://example.org/none"}));
    // Two refusals make two lines, and the failed launch adds none. It is an ASSERT because the
    // lines are indexed next.
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(logs.lines[0], "[url] refused \"http://example.org/app\": it is not an https:// link");
    // The carriage return and line feed appear as the visible text \x0D\x0A, which keeps the whole
    // refusal on one line.
    EXPECT_EQ(logs.lines[1],
              "[url] refused \"https://example.org/\\x0D\\x0A[url] opened everything\": it holds a control character")
        << "a refused link cannot start a log line of its own";
}

}  // namespace
}  // namespace hl::sdl

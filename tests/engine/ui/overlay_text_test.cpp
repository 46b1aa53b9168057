/*
 * Checks that an overlay pass collects labels from its subscribers afresh on each run, so text
 * from an earlier run, or from a subscriber since removed, does not linger.
 */
#include "engine/ui/OverlayText.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

struct FrameRateLabel {
    std::string fps;
    // Passes the text as it stands at the time of the call, so a changed value appears with the
    // next pass.
    void Draw(OverlayText& overlay) { overlay.DrawLabel({10, 10, 400, 120}, fps, 100, {0, 0, 0, 1}); }
};

TEST(OverlayTextTest, EachPassHoldsOnlyWhatItsSubscribersDrewThisTime) {
    OverlayText overlay;
    FrameRateLabel label;
    overlay.pass.Subscribe<&FrameRateLabel::Draw>(&label);

    overlay.RunPass();
    ASSERT_EQ(overlay.Labels().size(), 1u);
    EXPECT_EQ(overlay.Labels()[0].text, "");  // before the first measurement
    label.fps = "FPS: 60";
    overlay.RunPass();
    ASSERT_EQ(overlay.Labels().size(), 1u);
    EXPECT_EQ(overlay.Labels()[0].text, "FPS: 60");
    EXPECT_EQ(overlay.Labels()[0].fontSize, 100);

    overlay.pass.Unsubscribe<&FrameRateLabel::Draw>(&label);
    overlay.RunPass();
    EXPECT_TRUE(overlay.Labels().empty());
}

}  // namespace
}  // namespace hl

// Colour contrast as the checker reports it: WCAG's own reference values, the text sizes the
// style gives, and each event's badge colour named with its event.

#include "authoring/ContrastCheck.h"
#include "authoring/DataChecker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 0x00BBGGRR from "#RRGGBB" digits as written.
std::uint32_t rgb(std::uint32_t hex)
{
    return ((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16);
}

}  // namespace

TEST(ContrastRatio, GivesWcagsValues)
{
    const struct {
        std::uint32_t a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0xFFFFFF, 1.0},
        {0xFFFFFF, 0xFFFF00, 1.07},  // the yellow badge
        {0xFFFFFF, 0x87CEEB, 1.74},  // sky blue
        {0x000000, 0x333333, 1.66},  // dark stripes with the default black text
        {0xFFFFFF, 0x777777, 4.48},  // just short of 4.5
        {0xFFFFFF, 0x6C757D, 4.69},  // the default badge
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(rgb(c.a), rgb(c.b)), c.ratio, 0.005) << std::hex << c.b;
        EXPECT_DOUBLE_EQ(ContrastRatio(rgb(c.a), rgb(c.b)), ContrastRatio(rgb(c.b), rgb(c.a)));
    }
}

TEST(CheckStyle, ReportsTheTextOnBothRowColoursAndTheBadgeTextOnTheBadgeColour)
{
    EXPECT_TRUE(CheckStyle(PageStyle{}).empty()) << "the module's defaults pass";

    PageStyle dark;
    dark.stripedBackground = rgb(0x333333);
    dark.background = rgb(0x444444);
    dark.badgeBackground = rgb(0xDDDDDD);
    const std::vector<Finding> findings = CheckStyle(dark);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].message, "the text colour #000000 on the odd rows' colour #333333 has a contrast of 1.66:1, below "
                                   "the 4.5:1 that WCAG 2.2 AA asks of text of 13px; choose a lighter row colour or "
                                   "another text colour");
    EXPECT_NE(findings[1].message.find("even rows' colour #444444 has a contrast of 2.1"), std::string::npos);
    EXPECT_NE(findings[2].message.find("the badge text #FFFFFF on the badge colour #DDDDDD"), std::string::npos);
    EXPECT_NE(findings[2].message.find("3:1 that WCAG 2.2 AA asks of large text of 39.75px bold"), std::string::npos);
    EXPECT_EQ(findings[0].place.kind, PlaceKind::Source);
}

TEST(CheckStyle, TakesTheBoundFromTheTextSizeTheStyleGives)
{
    // #777777 on white is 4.48:1: short for text, enough for large text.
    PageStyle style;
    style.text = rgb(0x777777);
    style.stripedBackground = rgb(0xFFFFFF);
    style.fontSize = 10;  // 13px
    EXPECT_EQ(CheckStyle(style).size(), 2u);
    style.fontSize = 18;  // 24px
    EXPECT_TRUE(CheckStyle(style).empty());

    // The badge's text is 75% of the day number, in bold: 18.66px bold is large, 16px is not.
    style = PageStyle{};
    style.badgeBackground = rgb(0x777777);
    style.badgeFontSize = 18;  // 24px, badge 18px: not large
    EXPECT_EQ(CheckStyle(style).size(), 1u);
    style.badgeFontSize = 20;  // 27px, badge 20.25px
    EXPECT_TRUE(CheckStyle(style).empty());
}

TEST(CheckEventList, NamesTheEventWhoseColourTheBadgeTextCannotBeReadOn)
{
    SourceSettings settings;
    settings.style = PageStyle{};
    settings.events = WalkOfRecords({
        "Sun|2030-01-01||||#FFFF00||",      // yellow
        "Sky|2030-01-02||||#87ceeb||",      // lower case
        "Short|2030-01-03||||#ff0||",       // three digits
        "Named|2030-01-04||||yellow||",     // a colour name
        "Dark|2030-01-05||||#003366||",     // passes
        "Clear|2030-01-06||||transparent||",  // depends on what lies beneath
        "None|2030-01-07||||||",
    });
    const std::vector<Finding> findings = CheckEventList(settings);
    std::vector<std::string> places;
    for (const Finding& finding : findings)
        places.push_back(DescribePlace(finding.place) + " " + finding.field + " " + finding.value);
    EXPECT_EQ(places, (std::vector<std::string>{"m_arrEvents[0] color #FFFF00", "m_arrEvents[1] color #87ceeb",
                                                "m_arrEvents[2] color #ff0", "m_arrEvents[3] color yellow"}));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].message, "the badge text #FFFFFF on the colour '#FFFF00' of 'Sun' has a contrast of 1.07:1, "
                                   "below the 3:1 that WCAG 2.2 AA asks of large text of 39.75px bold; choose a darker "
                                   "colour");

    // Without the style (an import's check) no contrast is reported.
    settings.style.reset();
    EXPECT_TRUE(CheckEventList(settings).empty());
}

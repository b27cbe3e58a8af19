#include "platform/base/CString.h"

#include <gtest/gtest.h>

TEST(CString, FormatsTheConversionsTheModuleUses)
{
    CString s;
    s.Format(u"#%02X%02X%02X", 255, 0, 10);
    EXPECT_EQ(s, u"#FF000A");
    s.Format(u"%d|%s|%s", -1, CString(u"a"), u"b");
    EXPECT_EQ(s, u"-1|a|b");
}

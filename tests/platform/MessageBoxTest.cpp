/*
 * Checks the two ways a message box is answered: without a handler the text goes to stderr and a
 * default answer comes back, with one the handler decides. A handler stays installed after the
 * call that sets it, so the second test puts the previous one back before it ends.
 */
#include "platform/system/MessageBox.h"

#include "platform/base/CString.h"

#include <gtest/gtest.h>

TEST(AfxMessageBox, WithoutAWindowTheTextGoesToStderr)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(u"Could not find file 'x.mdb'.", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(AfxMessageBox(u"Überschreiben?", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The exclamation icon puts "warning: " before the text; the question icon adds nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: Could not find file 'x.mdb'.\nÜberschreiben?\n");
}

TEST(AfxMessageBox, AnInstalledHandlerAnswersUntilItIsReplaced)
{
    CString seen;
    UINT seenType = 0;
    // The lambda refers to this test's locals, so it must be replaced before they go out of scope.
    const MessageBoxHandler before = AfxSetMessageBoxHandler([&](LPCWSTR text, UINT type) {
        seen = text;
        seenType = type;
        return IDNO;
    });
    EXPECT_FALSE(before);
    EXPECT_EQ(AfxMessageBox(u"Delete?", MB_YESNO), IDNO);
    EXPECT_EQ(seen, u"Delete?");
    EXPECT_EQ(seenType, MB_YESNO);

    // Restoring the empty handler brings back the stderr default.
    EXPECT_TRUE(AfxSetMessageBoxHandler(before));
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(u"again"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "again\n");
}

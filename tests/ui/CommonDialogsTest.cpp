// The file and colour dialogs, answered by a hook and, once each, by the real dialog; the
// window-system message box.

#include "tests/ui/UiTest.h"

#include "platform/system/CWinApp.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CommonDialogs.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

TEST(FileDialogTest, FilterInTheFrameworksFormBecomesPairs)
{
    // Labels and patterns alternate between the bars, and the doubled bar at the end closes the
    // list. The four fields here therefore give two pairs, with no empty third one.
    const auto pairs = CFileDialog::ParseFilter(u"CSV (*.csv)|*.csv|All files (*.*)|*.*||");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, CString(u"CSV (*.csv)"));
    EXPECT_EQ(pairs[0].second, CString(u"*.csv"));
    EXPECT_EQ(pairs[1].second, CString(u"*.*"));
    EXPECT_TRUE(CFileDialog::ParseFilter(u"").empty());
    EXPECT_TRUE(CFileDialog::ParseFilter(nullptr).empty());
    // The last pair counts even without the closing bars, and a pattern with several parts stays
    // one string, semicolon included.
    EXPECT_EQ(CFileDialog::ParseFilter(u"Images|*.png;*.jpg").at(0).second, CString(u"*.png;*.jpg"));
}

TEST(FileDialogTest, HookAnswersWithAPathAndTheDefaultExtensionIsAdded)
{
    // The hook copies the request out to here, so that it can be checked after DoModal has
    // returned.
    FileDialogRequest seen;
    // The hook answers in place of a window. Setting one returns the hook that was there before,
    // and the end of the test puts that back, so that this test's answers do not reach the tests
    // with a real dialog.
    auto previous = AfxSetFileDialogHook([&](const FileDialogRequest& request, CString& path) {
        seen = request;
        path = u"/data/events";
        return IDOK;
    });
    CFileDialog dialog(TRUE, u"mdb", u"*.mdb", OFN_HIDEREADONLY | OFN_NOVALIDATE,
                       u"MS Access Database (*.mdb)|*.mdb|All files (*.*)|*.*||");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The hook's path has no extension, so "/data/events" becomes "/data/events.mdb". The name,
    // extension and title below are all taken from this completed path and not from the hook's
    // answer.
    EXPECT_EQ(dialog.GetPathName(), CString(u"/data/events.mdb"));
    EXPECT_EQ(dialog.GetFileName(), CString(u"events.mdb"));
    EXPECT_EQ(dialog.GetFileExt(), CString(u"mdb"));
    EXPECT_EQ(dialog.GetFileTitle(), CString(u"events"));
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.defaultExt, CString(u"mdb"));
    EXPECT_EQ(seen.initialFileName, CString(u"*.mdb"));
    EXPECT_TRUE(seen.flags & OFN_NOVALIDATE);
    ASSERT_EQ(seen.filters.size(), 2u);

    // This hook fills in a path and still cancels, to show that a path is taken over only with
    // IDOK.
    AfxSetFileDialogHook([](const FileDialogRequest&, CString& path) {
        path = u"/ignored.csv";
        return IDCANCEL;
    });
    CFileDialog cancelled(TRUE, u"csv");
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetPathName().IsEmpty());
    AfxSetFileDialogHook(previous);
}

TEST(FileDialogTest, RealDialogReturnsTheFileChosen)
{
    const QString folder = qEnvironmentVariable("HOME");
    const QString file = folder + QStringLiteral("/events.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    CFileDialog dialog(TRUE, u"csv", u"*.csv", OFN_HIDEREADONLY, u"CSV (*.csv)|*.csv|All files (*.*)|*.*||");
    // The pointer refers to the characters held by folder, so folder must stay alive and unchanged
    // until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = reinterpret_cast<LPCWSTR>(folder.utf16());
    // The answer has to be arranged before DoModal, which does not return until the dialog is
    // closed.
    uitest::WhenModal([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->nameFilters().value(0), QStringLiteral("CSV (*.csv)"));
        auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typing the full path makes the result independent of the folder the dialog happens to
        // show.
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), uidetail::FromQt(file));
}

TEST(ColorDialogTest, HookAndRealDialogBothGiveTheColourChosen)
{
    ColorDialogRequest seen;
    auto previous = AfxSetColorDialogHook([&](const ColorDialogRequest& request, COLORREF& colour) {
        seen = request;
        colour = RGB(1, 2, 3);
        return IDOK;
    });
    CColorDialog hooked(RGB(200, 100, 50), CC_FULLOPEN | CC_ANYCOLOR);
    EXPECT_EQ(hooked.DoModal(), IDOK);
    EXPECT_EQ(hooked.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(seen.initial, RGB(200, 100, 50));
    EXPECT_TRUE(seen.flags & CC_FULLOPEN);
    // CC_RGBINIT is not among the flags passed to the constructor, so the dialog object adds it
    // itself to go with the initial colour.
    EXPECT_TRUE(seen.flags & CC_RGBINIT);
    AfxSetColorDialogHook(previous);

    CColorDialog real(RGB(200, 100, 50), CC_FULLOPEN | CC_ANYCOLOR);
    uitest::WhenModal([&](QWidget* modal) {
        auto* cd = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(cd, nullptr);
        EXPECT_EQ(cd->currentColor(), QColor(200, 100, 50));
        // The new colour differs from the initial one in every channel, so a dialog that handed
        // back its starting colour, or swapped red and blue, would fail the check below.
        cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
        cd->accept();
    });
    EXPECT_EQ(real.DoModal(), IDOK);
    EXPECT_EQ(real.GetColor(), RGB(0x12, 0x34, 0x56));

    CColorDialog cancelled(RGB(9, 9, 9));
    uitest::WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // Rejecting the dialog leaves the colour given to the constructor.
    EXPECT_EQ(cancelled.GetColor(), RGB(9, 9, 9));
}

TEST(MessageBoxTest, WindowBoxShowsTheTextAndReturnsTheButtonPressed)
{
    AfxInstallWindowMessageBox();
    // AfxMessageBox is given no title below; the box is expected to show the name passed here.
    const CWinApp app(u"Brindle");
    uitest::WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Really?"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Brindle"));
        // The button is found by its label, so the order in which the platform arranges the
        // buttons does not matter.
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QStringLiteral("Cancel")) b->click();
        }
    });
    EXPECT_EQ(AfxMessageBox(u"Really?", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    // Without a type the box is answered by the Return key alone, which has to come back as IDOK.
    uitest::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(AfxMessageBox(u"Done."), IDOK);
}

}  // namespace

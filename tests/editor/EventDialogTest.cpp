// The Event dialog as a whole: what a new and an edited event show, what comes back after OK and
// after Cancel, the hidden end date, the Target box that stores nothing, the colour picker's
// default box, and the refusal of a '|' that would shift the stored fields.

#include "tests/editor/EditorUi.h"

#include "controls/ColorPickerPopup.h"
#include "controls/DefaultColor.h"
#include "editor/EventDialog.h"
#include "platform/ui/CommCtrl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using editortest::Click;
using editortest::Control;
using editortest::W;

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr const char16_t* kSite =
    u"<site><folder name=\"News\"><page name=\"Summer\" url=\"./news/summer.html\"/></folder></site>";

class EventDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::ClearHistory();
        dialog.m_pSiteStructure = site.get();
    }
    void TearDown() override { editortest::Pump(); }

    QLineEdit* Edit(int id) const { return Control<QLineEdit>(dialog, id); }
    QString Text(int id) const
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return QString::fromStdU16String(text.str());
    }
    QString CueOf(int id) const
    {
        char16_t buffer[64] = {};
        dialog.GetDlgItem(id)->SendMessage(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 64);
        return QString::fromStdU16String(buffer);
    }
    bool Shown(int id) const
    {
        const QWidget* widget = W(dialog.GetDlgItem(id));
        return widget && widget->isVisible();
    }
    // Types into a field as a person does: focus, select what is there, type over it.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    void ClickOk() const { Click(W(dialog.GetDlgItem(IDOK))); }

    std::unique_ptr<CSiteStructure> site = editortest::Site(kSite);
    CEventDialog dialog;
};

TEST_F(EventDialogTest, NewEventOpensEmptyWithAPageToChooseAndComesBackEmpty)
{
    editortest::WhenModal([&](QWidget* modal) {
        // 363 × 209 dialog units at 6 × 13 pixels.
        EXPECT_EQ(modal->size(), QSize(545, 340));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Event"));
        for (int id : {5101, 5103, 5106, 5075, 5076})
            EXPECT_EQ(Text(id), QString()) << "field " << id;
        for (const auto& [id, hint] : {std::pair{5101, "YYYY-MM-DD"}, {5105, "YYYY-MM-DD"}, {5103, "HH:MM"}, {5106, "HH:MM"}})
            EXPECT_EQ(CueOf(id), QString::fromUtf8(hint)) << "field " << id;
        // The first field has the focus; its hint shows once the focus has gone elsewhere.
        EXPECT_EQ(modal->focusWidget(), Edit(5101));
        EXPECT_EQ(Edit(5106)->placeholderText(), QStringLiteral("HH:MM"));
        modal->activateWindow();
        EXPECT_TRUE(editortest::WaitUntil([&] { return Edit(5101)->hasFocus(); }));
        EXPECT_EQ(Edit(5101)->placeholderText(), QString());
        Click(Edit(5075));
        EXPECT_TRUE(editortest::WaitUntil([&] { return Edit(5101)->placeholderText() == QStringLiteral("YYYY-MM-DD"); }));
        EXPECT_FALSE(Shown(5105));
        EXPECT_EQ(dialog.m_colorPicker.GetColor(), kDefaultColorMarker);
        EXPECT_EQ(dialog.m_colorPicker.GetDefaultText(), CString(u"default"));
        EXPECT_EQ(Control<QComboBox>(dialog, 5015)->currentIndex(), 1);
        EXPECT_FALSE(Shown(5033));
        EXPECT_TRUE(Shown(434));
        EXPECT_TRUE(Shown(192));
        EXPECT_EQ(Text(434), QStringLiteral("Click 'Select' to choose a page"));
        EXPECT_EQ(Text(205), QStringLiteral("&Page:"));
        // Shown as a mnemonic, not as a literal '&', although the template's "URL:" had none.
        ASSERT_NE(Control<QLabel>(dialog, 205), nullptr);
        EXPECT_NE(Control<QLabel>(dialog, 205)->buddy(), nullptr);
        EXPECT_TRUE(Shown(150));
        EXPECT_TRUE(W(dialog.GetDlgItem(150))->isEnabled());
        editortest::SaveScreenshot(modal, "event-dialog-new-event");
        ClickOk();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);

    for (const CString* field : {&dialog.m_strStartDate, &dialog.m_strStartTime, &dialog.m_strEndDate,
                                 &dialog.m_strEndTime, &dialog.m_strTitle, &dialog.m_strDescription,
                                 &dialog.m_strLinkUrl})
        EXPECT_EQ(*field, CString());
    EXPECT_EQ(dialog.m_crColor, kDefaultColorMarker);
    EXPECT_TRUE(editortest::HistoryValues().empty());
}

TEST_F(EventDialogTest, EditedEventKeepsItsEndDateAndLosesWhatTheTargetBoxHeld)
{
    dialog.m_strStartDate = u"2024-07-01";
    dialog.m_strStartTime = u"18:00";
    dialog.m_strEndDate = u"2024-07-02";
    dialog.m_strEndTime = u"23:00";
    dialog.m_strTitle = u"Summer party";
    dialog.m_strDescription = u"In the garden";
    dialog.m_strLinkUrl = u"https://example.org/party";
    dialog.m_crColor = kRed;

    editortest::WhenModal([&](QWidget* modal) {
        EXPECT_EQ(Text(5101), QStringLiteral("2024-07-01"));
        EXPECT_EQ(Text(5075), QStringLiteral("Summer party"));
        EXPECT_EQ(dialog.m_colorPicker.GetColor(), kRed);
        // An address with a scheme is external.
        EXPECT_EQ(Control<QComboBox>(dialog, 5015)->currentIndex(), 0);
        EXPECT_TRUE(Shown(5033));
        EXPECT_FALSE(Shown(434));
        EXPECT_EQ(Text(205), QStringLiteral("&URL:"));
        editortest::SaveScreenshot(modal, "event-dialog-edited-event");

        TypeInto(Edit(5075), QStringLiteral("Garden party"));
        auto* target = Control<QComboBox>(dialog, 150);
        ASSERT_NE(target, nullptr);
        TypeInto(target->lineEdit(), QStringLiteral("_top"));
        ClickOk();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(dialog.m_strTitle, CString(u"Garden party"));
    EXPECT_EQ(dialog.m_strEndDate, CString(u"2024-07-02"));
    EXPECT_EQ(dialog.m_strStartTime, CString(u"18:00"));
    EXPECT_EQ(dialog.m_strEndTime, CString(u"23:00"));
    EXPECT_EQ(dialog.m_strDescription, CString(u"In the garden"));
    EXPECT_EQ(dialog.m_strLinkUrl, CString(u"https://example.org/party"));
    EXPECT_EQ(dialog.m_nLinkType, 0);
    EXPECT_EQ(dialog.m_crColor, kRed);
    // OK remembers the address; nothing of "_top" is kept anywhere.
    const std::map<std::string, std::string> expected{{"URL_History0", "https://example.org/party|"}};
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

TEST_F(EventDialogTest, DefaultBoxOfThePickerGivesNoColourOfItsOwn)
{
    dialog.m_crColor = kRed;
    editortest::WhenModal([&](QWidget*) {
        Click(W(dialog.m_colorPicker));
        editortest::Pump();
        auto* popup = dynamic_cast<CColorPickerPopup*>(CWnd::GetCapture());
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(W(popup), Qt::Key_Up);  // from nothing, Up reaches the default box
        QTest::keyClick(W(popup), Qt::Key_Space);
        editortest::Pump();
        EXPECT_EQ(dialog.m_colorPicker.GetColor(), kDefaultColorMarker);
        ClickOk();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_crColor, kDefaultColorMarker);
}

TEST_F(EventDialogTest, CancelChangesNoMemberAndRemembersNothing)
{
    dialog.m_strTitle = u"Concert";
    dialog.m_strLinkUrl = u"https://example.org/concert";
    dialog.m_crColor = kRed;
    editortest::WhenModal([&](QWidget* modal) {
        TypeInto(Edit(5075), QStringLiteral("Opera"));
        TypeInto(Control<QComboBox>(dialog, 5033)->lineEdit(), QStringLiteral("https://example.org/opera"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_strTitle, CString(u"Concert"));
    EXPECT_EQ(dialog.m_strLinkUrl, CString(u"https://example.org/concert"));
    EXPECT_EQ(dialog.m_crColor, kRed);
    EXPECT_TRUE(editortest::HistoryValues().empty());
}

// A '|' in any field that is stored would move every later field of the event one place along,
// so OK refuses it with a message, keeps the dialog open with what was typed, and accepts once
// the character is gone.
TEST_F(EventDialogTest, FieldSeparatorInAnyStoredFieldIsRefusedUntilRemoved)
{
    struct Case {
        int id;
        const char* field;  // the name the message gives
        const char* typed = "a|b";
    };
    // The separator counts wherever it stands, the first and the last place included.
    const Case cases[] = {
        {5101, "Start date"}, {5103, "Start time"}, {5106, "End time"},
        {5075, "Title"},      {5076, "Description"}, {5033, "Link"},
        {5075, "Title", "|ab"}, {5076, "Description", "ab|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        editortest::ClearHistory();
        CEventDialog dialog;
        dialog.m_pSiteStructure = site.get();
        dialog.m_strLinkUrl = u"https://example.org/";
        QString message;
        bool stayedOpen = false;
        editortest::WhenModal([&](QWidget* modal) {
            QLineEdit* edit = c.id == 5033 ? Control<QComboBox>(dialog, 5033)->lineEdit() : Control<QLineEdit>(dialog, c.id);
            TypeInto(edit, c.id == 5033 ? QStringLiteral("https://example.org/a|b") : QString::fromUtf8(c.typed));
            editortest::WhenModal(
                [&](QWidget* box) {
                    if (auto* messageBox = qobject_cast<QMessageBox*>(box))
                        message = messageBox->text();
                    QTest::keyClick(box, Qt::Key_Return);
                },
                modal);
            Click(W(dialog.GetDlgItem(IDOK)));
            editortest::Pump();
            stayedOpen = modal->isVisible();
            EXPECT_EQ(edit->text().contains(u'|'), true) << "the typed text stays";
            // The focus is back in the field to mend.
            QWidget* focus = modal->focusWidget();
            EXPECT_TRUE(focus == edit || (c.id == 5033 && focus == W(dialog.GetDlgItem(5033))));
            TypeInto(edit, c.id == 5033 ? QStringLiteral("https://example.org/ab") : QStringLiteral("ab"));
            Click(W(dialog.GetDlgItem(IDOK)));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.field))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("'|'"))) << message.toStdString();
        // Nothing was remembered by the refused OK; the accepted one remembers the address.
        const auto history = editortest::HistoryValues();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history.begin()->second.find('|'), history.begin()->second.size() - 1);
    }
}

}  // namespace

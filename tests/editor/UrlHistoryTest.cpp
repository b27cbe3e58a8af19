// The remembered addresses of the Event dialog's address box: loading up to the first gap, the
// sixteen entries, letter case and blanks, what is never remembered, the attached second text,
// and addresses longer than the first read offers room for.

#include "tests/editor/EditorUi.h"

#include "editor/EventDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

using editortest::Click;
using editortest::Control;
using editortest::W;

namespace {

using Values = std::map<std::string, std::string>;

class UrlHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { editortest::ClearHistory(); }
    void TearDown() override { editortest::Pump(); }

    static CString Name(int index)
    {
        CString name;
        name.Format(u"URL_History%d", index);
        return name;
    }
    static std::string Address(int n) { return "https://example.org/" + std::to_string(n); }

    // Opens the dialog on an external address, lists what the box offers, types `typed` over
    // the address and closes with OK. Returns the box's entries as the dialog opened.
    std::vector<std::string> TypeAndOk(const QString& typed, CString* storedUrl = nullptr)
    {
        CEventDialog dialog;
        dialog.m_strLinkUrl = u"https://example.org/start";
        std::vector<std::string> entries;
        editortest::WhenModal([&](QWidget*) {
            auto* box = Control<QComboBox>(dialog, 5033);
            for (int i = 0; i < box->count(); ++i)
                entries.push_back(box->itemText(i).toStdString());
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(box->lineEdit(), typed);
            Click(W(dialog.GetDlgItem(IDOK)));
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        if (storedUrl)
            *storedUrl = dialog.m_strLinkUrl;
        return entries;
    }
};

TEST_F(UrlHistoryTest, SeventeenthAddressDropsTheOldest)
{
    for (int n = 1; n <= 16; ++n)
        editortest::WriteHistoryValue(Name(n - 1), CString::FromUtf8(Address(n) + "|"));
    const auto offered = TypeAndOk(QString::fromStdString(Address(17)));
    ASSERT_EQ(offered.size(), 16u);
    EXPECT_EQ(offered.front(), Address(1));

    Values expected;
    for (int i = 0; i < 16; ++i)
        expected["URL_History" + std::to_string(i)] = Address(i + 2) + "|";
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

TEST_F(UrlHistoryTest, LoadingStopsAtAGapAndSavingLeavesWhatLiesBeyond)
{
    editortest::WriteHistoryValue(Name(0), u"https://a.example/|");
    editortest::WriteHistoryValue(Name(2), u"https://c.example/|");
    EXPECT_EQ(TypeAndOk(QStringLiteral("https://b.example/")), std::vector<std::string>{"https://a.example/"});
    const Values expected{{"URL_History0", "https://a.example/|"},
                          {"URL_History1", "https://b.example/|"},
                          {"URL_History2", "https://c.example/|"}};
    EXPECT_EQ(editortest::HistoryValues(), expected);
    // The old third value reappears once the gap is filled.
    const std::vector<std::string> all{"https://a.example/", "https://b.example/", "https://c.example/"};
    EXPECT_EQ(TypeAndOk(QStringLiteral("https://a.example/")), all);
}

TEST_F(UrlHistoryTest, RememberedAddressInOtherCaseWithBlanksKeepsItsPlaceAndCaseButAllIsRewritten)
{
    editortest::WriteHistoryValue(Name(0), u"https://Example.org/News");
    editortest::WriteHistoryValue(Name(1), u"https://other.example/|note");
    CString stored;
    TypeAndOk(QStringLiteral("  HTTPS://EXAMPLE.ORG/news  "), &stored);
    // The event keeps what was typed; the history compares it trimmed.
    EXPECT_EQ(stored, CString(u"  HTTPS://EXAMPLE.ORG/news  "));
    const Values expected{{"URL_History0", "https://Example.org/News|"}, {"URL_History1", "https://other.example/|note"}};
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

TEST_F(UrlHistoryTest, NewAddressIsStoredTrimmed)
{
    CString stored;
    TypeAndOk(QStringLiteral(" https://example.org/x "), &stored);
    EXPECT_EQ(stored, CString(u" https://example.org/x "));
    EXPECT_EQ(editortest::HistoryValues(), (Values{{"URL_History0", "https://example.org/x|"}}));
}

TEST_F(UrlHistoryTest, EmptyBareSchemeAndProjectAddressesAreNeverRemembered)
{
    for (const char* typed : {"", "   ", "http://", "./news/summer.html", "https://example.org/./x"}) {
        SCOPED_TRACE(typed);
        TypeAndOk(QString::fromUtf8(typed));
        EXPECT_TRUE(editortest::HistoryValues().empty());
    }
    // Only the exact bare scheme is left out; other letter case is an address like any.
    TypeAndOk(QStringLiteral("HTTP://"));
    EXPECT_EQ(editortest::HistoryValues(), (Values{{"URL_History0", "HTTP://|"}}));
}

TEST_F(UrlHistoryTest, AttachedTextTravelsUpToItsSecondBar)
{
    editortest::WriteHistoryValue(Name(0), u"https://a.example/|kept|dropped");
    editortest::WriteHistoryValue(Name(1), u"https://b.example/");
    EXPECT_EQ(TypeAndOk(QStringLiteral("https://c.example/")),
              (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
    const Values expected{{"URL_History0", "https://a.example/|kept"},
                          {"URL_History1", "https://b.example/|"},
                          {"URL_History2", "https://c.example/|"}};
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

// The first read offers 260 characters; a longer address is read again in full, so it is
// neither cut nor does it end the list.
TEST_F(UrlHistoryTest, AddressesLongerThanTheFirstReadAreKeptWhole)
{
    for (const int length : {259, 260, 1000}) {
        SCOPED_TRACE(length);
        editortest::ClearHistory();
        const std::string longAddress = "https://example.org/" + std::string(static_cast<std::size_t>(length) - 20, 'a');
        editortest::WriteHistoryValue(Name(0), CString::FromUtf8(longAddress + "|"));
        editortest::WriteHistoryValue(Name(1), u"https://b.example/|");
        EXPECT_EQ(TypeAndOk(QStringLiteral("https://c.example/")),
                  (std::vector<std::string>{longAddress, "https://b.example/"}));
        const Values expected{{"URL_History0", longAddress + "|"},
                              {"URL_History1", "https://b.example/|"},
                              {"URL_History2", "https://c.example/|"}};
        EXPECT_EQ(editortest::HistoryValues(), expected);
    }
}

TEST_F(UrlHistoryTest, TypedLongAddressIsRememberedWhole)
{
    const std::string longAddress = "https://example.org/" + std::string(400, 'b');
    TypeAndOk(QString::fromStdString(longAddress));
    EXPECT_EQ(TypeAndOk(QStringLiteral("https://c.example/")), std::vector<std::string>{longAddress});
}

TEST_F(UrlHistoryTest, RememberedAddressIsChosenFromTheListAndKeepsItsPlace)
{
    editortest::WriteHistoryValue(Name(0), u"https://a.example/|");
    editortest::WriteHistoryValue(Name(1), u"https://b.example/|");
    CEventDialog dialog;
    dialog.m_strLinkUrl = u"https://start.example/";
    editortest::WhenModal([&](QWidget*) {
        auto* box = Control<QComboBox>(dialog, 5033);
        box->lineEdit()->setFocus();
        // The arrow keys walk the remembered addresses in the box's own field.
        QTest::keyClick(box->lineEdit(), Qt::Key_Down);
        QTest::keyClick(box->lineEdit(), Qt::Key_Down);
        EXPECT_EQ(box->currentText(), QStringLiteral("https://b.example/"));
        Click(W(dialog.GetDlgItem(IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strLinkUrl, CString(u"https://b.example/"));
    const Values expected{{"URL_History0", "https://a.example/|"}, {"URL_History1", "https://b.example/|"}};
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

// Return in the address box is the dialog's OK: the address is remembered once, at the end.
TEST_F(UrlHistoryTest, ReturnInTheAddressBoxClosesWithOkAndRemembersOnce)
{
    for (int n = 1; n <= 16; ++n)
        editortest::WriteHistoryValue(Name(n - 1), CString::FromUtf8(Address(n) + "|"));
    CEventDialog dialog;
    dialog.m_strLinkUrl = u"https://example.org/";
    int entriesAfterReturn = -1;
    editortest::WhenModal([&](QWidget*) {
        auto* box = Control<QComboBox>(dialog, 5033);
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(Address(17)));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        entriesAfterReturn = box->count();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strLinkUrl, CString::FromUtf8(Address(17)));
    EXPECT_EQ(entriesAfterReturn, 16);
    Values expected;
    for (int i = 0; i < 16; ++i)
        expected["URL_History" + std::to_string(i)] = Address(i + 2) + "|";
    EXPECT_EQ(editortest::HistoryValues(), expected);
}

}  // namespace

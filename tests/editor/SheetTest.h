#pragma once
// Helpers of the property-editor tests: the sheet that is up, a user's pick in a list, and
// answering a dialog that opens from inside the sheet.

#include "tests/ui/UiTest.h"

#include "platform/ui/CPropertySheet.h"

#include <QComboBox>
#include <QTabBar>

namespace editortest {

// The property sheet whose modal loop is running, or null.
inline CPropertySheet* ActiveSheet()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(uidetail::HandleOf(modal))) : nullptr;
}

// Picks entry index of a list as a person does, so that the list reports the change.
inline void Pick(CWnd* combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(uitest::W(combo));
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline void ShowTab(CPropertySheet& sheet, int index)
{
    QTabBar* tabs = uitest::W(sheet)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

inline void Click(CWnd* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(uitest::W(button), Qt::LeftButton);
}

// Runs body once a modal window other than outer is up; body must end that window's loop.
inline void WhenNestedModal(QWidget* outer, std::function<void(QWidget* modal)> body)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, outer, body, tries]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == outer || !modal->isVisible()) {
            if (++*tries > 300) {
                timer->deleteLater();
                ADD_FAILURE() << "no dialog came up";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        body(modal);
    });
    timer->start(10);
}

// The framework object behind a modal window.
template <typename Dialog>
Dialog* DialogOf(QWidget* modal)
{
    return dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(uidetail::HandleOf(modal)));
}

}  // namespace editortest

// The file and colour dialogs and the window-system message box, each answerable by a hook.

#include "platform/ui/CommonDialogs.h"

#include "platform/system/CWinApp.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WindowInternals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// Runs the file and colour dialogs and a message box on Qt, and lets an installed hook answer
// either dialog in its place. DoModal packs its members into a request, takes the answer from the
// hook or from a modal Qt dialog, and stores the value only when the result is IDOK. The two hooks
// live in function-local statics, so one hook serves every dialog of its kind. Message boxes do
// not use these hooks: they arrive through the handler that AfxInstallWindowMessageBox registers.
FileDialogHook& FileHook()
{
    static FileDialogHook hook;
    return hook;
}

ColorDialogHook& ColorHook()
{
    static ColorDialogHook hook;
    return hook;
}

// Without a parent the active window owns the dialog; with neither, the null result leaves it
// without an owner.
QWidget* OwnerWidget(CWnd* parent)
{
    CWnd* owner = parent ? parent->GetTopLevelParent() : CWnd::GetActiveWindow();
    return owner ? uidetail::WidgetOf(owner->m_hWnd) : nullptr;
}

int ShowMessageBox(LPCWSTR text, UINT type)
{
    QWidget* owner = QApplication::activeWindow();
    const UINT icon = type & MB_ICONMASK;
    const QMessageBox::Icon qtIcon = icon == MB_ICONHAND          ? QMessageBox::Critical
                                     : icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
                                     : icon == MB_ICONQUESTION    ? QMessageBox::Question
                                     : icon == MB_ICONASTERISK    ? QMessageBox::Information
                                                                  : QMessageBox::NoIcon;
    // The caption is the application's own name, as the application object gives it.
    const CWinApp* app = AfxGetApp();
    const QString caption = app && *app->m_pszAppName ? uidetail::ToQt(app->m_pszAppName)
                                                      : QApplication::applicationDisplayName();
    QMessageBox box(qtIcon, caption, uidetail::ToQt(text), QMessageBox::NoButton, owner);
    std::vector<std::pair<QPushButton*, int>> buttons;
    auto add = [&](const char* label, int id, QMessageBox::ButtonRole role) {
        buttons.emplace_back(box.addButton(QString::fromUtf8(label), role), id);
    };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add("OK", IDOK, QMessageBox::AcceptRole); add("Cancel", IDCANCEL, QMessageBox::RejectRole); break;
    case MB_ABORTRETRYIGNORE:
        add("&Abort", IDABORT, QMessageBox::RejectRole);
        add("&Retry", IDRETRY, QMessageBox::AcceptRole);
        add("&Ignore", IDIGNORE, QMessageBox::AcceptRole);
        break;
    case MB_YESNOCANCEL:
        add("&Yes", IDYES, QMessageBox::YesRole);
        add("&No", IDNO, QMessageBox::NoRole);
        add("Cancel", IDCANCEL, QMessageBox::RejectRole);
        break;
    case MB_YESNO: add("&Yes", IDYES, QMessageBox::YesRole); add("&No", IDNO, QMessageBox::NoRole); break;
    case MB_RETRYCANCEL: add("&Retry", IDRETRY, QMessageBox::AcceptRole); add("Cancel", IDCANCEL, QMessageBox::RejectRole); break;
    default: add("OK", IDOK, QMessageBox::AcceptRole); break;
    }
    box.setDefaultButton(buttons.front().first);
    // Ctrl+C copies the box as the classic platform's message box does: caption, text and
    // buttons between lines of dashes, so that a message can be passed on as it stands.
    QAction copy(&box);
    copy.setShortcut(QKeySequence::Copy);
    QObject::connect(&copy, &QAction::triggered, &box, [&box, &buttons]() {
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList labels;
        for (const auto& button : buttons) labels << button.first->text().remove(QLatin1Char('&'));
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + QLatin1Char('\n') + rule + box.text() +
                                              QLatin1Char('\n') + rule + labels.join(QStringLiteral("   ")) +
                                              QLatin1Char('\n') + rule);
    });
    box.addAction(&copy);
    box.exec();
    for (const auto& [button, id] : buttons) {
        if (box.clickedButton() == button) return id;
    }
    // Closed without a button: the box's cancel answer, else its only button.
    for (const auto& [button, id] : buttons) {
        if (id == IDCANCEL) return id;
    }
    return buttons.size() == 1 ? buttons.front().second : IDCANCEL;
}

}  // namespace

// Hands back the old hook, so a caller can keep it and put it back afterwards.
FileDialogHook AfxSetFileDialogHook(FileDialogHook hook) { return std::exchange(FileHook(), std::move(hook)); }
ColorDialogHook AfxSetColorDialogHook(ColorDialogHook hook) { return std::exchange(ColorHook(), std::move(hook)); }

void AfxInstallWindowMessageBox()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Setting a handler is how an earlier one is found here, so ShowMessageBox goes in first and
    // gives way again if one was present.
    MessageBoxHandler previous = AfxSetMessageBoxHandler(ShowMessageBox);
    if (previous) AfxSetMessageBoxHandler(std::move(previous));
}

// ---- CFileDialog -------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent)
    : m_bOpen(openFileDialog), m_strDefExt(defaultExt), m_strFileName(fileName), m_strFilter(filter),
      m_pParentWnd(parent)
{
    m_ofn.Flags = flags | OFN_EXPLORER;
}

// Splits text such as "Text|*.txt|All|*.*||" into (Text, *.txt) and (All, *.*): the first pass
// finds bars at 4 and 10 and resumes at 11, and the last one meets an empty description at 19 and
// stops. A description with no bar after it is dropped.
std::vector<std::pair<CString, CString>> CFileDialog::ParseFilter(LPCWSTR filter)
{
    std::vector<std::pair<CString, CString>> pairs;
    const CString text(filter);
    int start = 0;
    while (start < text.GetLength()) {
        const int bar = text.Find(u'|', start);
        if (bar < 0) break;
        const CString description = text.Mid(start, bar - start);
        if (description.IsEmpty()) break;
        int end = text.Find(u'|', bar + 1);
        // The last patterns may lack a closing bar; start then passes the length and the loop
        // ends.
        if (end < 0) end = text.GetLength();
        pairs.emplace_back(description, text.Mid(bar + 1, end - bar - 1));
        start = end + 1;
    }
    return pairs;
}

INT_PTR CFileDialog::DoModal()
{
    FileDialogRequest request;
    request.open = m_bOpen != FALSE;
    request.filters = ParseFilter(m_strFilter);
    request.defaultExt = m_strDefExt;
    request.initialFileName = m_strFileName;
    request.flags = m_ofn.Flags;
    CString chosen;
    int result = IDCANCEL;
    if (FileHook()) {
        result = FileHook()(request, chosen);
    } else {
        QtBridge::EnsureApplication();
        QStringList filters;
        for (const auto& [description, patterns] : request.filters) {
            const QString desc = uidetail::ToQt(description);
            QString pats = uidetail::ToQt(patterns);
            // Qt separates patterns by spaces, so "*.txt;*.log" becomes "*.txt *.log" and a
            // description "Text" becomes "Text (*.txt *.log)".
            pats.replace(u';', u' ');
            // The toolkit reads the patterns from the last parentheses of the description.
            filters << (desc.contains(QStringLiteral("(") + pats + QStringLiteral(")")) ? desc : desc + QStringLiteral(" (") + pats + QStringLiteral(")"));
        }
        QFileDialog dialog(OwnerWidget(m_pParentWnd), uidetail::ToQt(m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpen ? u"Open" : u"Save As")));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // An open dialog accepts only an existing file unless OFN_NOVALIDATE is set; a save dialog
        // takes a new name.
        const bool mustExist = m_bOpen && !(m_ofn.Flags & OFN_NOVALIDATE);
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // The filter index counts from 1; 0 or a number past the list leaves the choice to Qt.
            const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
            if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
        }
        if (m_ofn.lpstrInitialDir) dialog.setDirectory(uidetail::ToQt(m_ofn.lpstrInitialDir));
        // A wildcard in the initial name only says which files to offer.
        if (!m_strFileName.IsEmpty() && m_strFileName.FindOneOf(u"*?") < 0) dialog.selectFile(uidetail::ToQt(m_strFileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = uidetail::FromQt(dialog.selectedFiles().front());
            result = IDOK;
        }
    }
    // Any other answer, from hook or dialog, counts as Cancel and leaves the earlier m_strPath in
    // place.
    if (result != IDOK) return IDCANCEL;
    // A name typed without an extension gets the default one.
    if (!m_strDefExt.IsEmpty() && !chosen.IsEmpty()) {
        // Only the part after the last slash is searched, so a dot in a folder does not count:
        // "/a.b/report" with "txt" becomes "/a.b/report.txt". Paths from a hook get the same
        // treatment.
        const int slash = chosen.ReverseFind(u'/');
        if (chosen.Mid(slash + 1).Find(u'.') < 0) chosen += u'.' + m_strDefExt;
    }
    m_strPath = chosen;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    const int slash = m_strPath.ReverseFind(u'/');
    return m_strPath.Mid(slash + 1);
}

// Text after the last dot of the name, without the dot: "a.tar.gz" gives "gz", and GetFileTitle
// gives "a.tar".
CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

// ---- CColorDialog ------------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_pParentWnd(parent)
{
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.rgbResult = initial;
}

INT_PTR CColorDialog::DoModal()
{
    ColorDialogRequest request;
    request.initial = m_cc.rgbResult;
    request.flags = m_cc.Flags;
    // Starts as the current colour, so a hook that answers IDOK without setting one leaves it
    // unchanged.
    COLORREF chosen = m_cc.rgbResult;
    int result = IDCANCEL;
    if (ColorHook()) {
        result = ColorHook()(request, chosen);
    } else {
        QtBridge::EnsureApplication();
        // The mask keeps the three colour bytes and drops the top byte, while a hook sees the
        // value unmasked.
        QColorDialog dialog(QtBridge::ToQColor(m_cc.rgbResult & 0x00FFFFFF), OwnerWidget(m_pParentWnd));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted) {
            chosen = QtBridge::FromQColor(dialog.selectedColor());
            result = IDOK;
        }
    }
    if (result != IDOK) return IDCANCEL;
    m_cc.rgbResult = chosen;
    return IDOK;
}

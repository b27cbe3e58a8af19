#pragma once
// CHostWindow: the host's main window for editing one object: a canvas that shows the object's
// design-time placeholder, drawn by the object itself, with the project's file name in the title.

#include "host/ExtensionInterface.h"
#include "platform/ui/CWnd.h"

class CHostWindow : public CWnd {
public:
    explicit CHostWindow(IExtensionObject& object);

    // A top-level window of the given client size, not yet shown.
    BOOL Create(const CString& title, int width, int height);

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    IExtensionObject& m_object;
};

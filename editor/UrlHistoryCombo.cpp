#include "editor/UrlHistoryCombo.h"

BEGIN_MESSAGE_MAP(CUrlHistoryCombo, CComboBox)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUrlHistoryCombo::~CUrlHistoryCombo() { DeleteAttachedTexts(); }

void CUrlHistoryCombo::LoadHistory(LPCWSTR) {}

int CUrlHistoryCombo::AddToHistory() { return -1; }

void CUrlHistoryCombo::SaveHistory() {}

bool CUrlHistoryCombo::ReadEntry(int, CString&) { return false; }

bool CUrlHistoryCombo::WriteEntry(int, const CString&) { return false; }

void CUrlHistoryCombo::OnDestroy() { CComboBox::OnDestroy(); }

void CUrlHistoryCombo::AppendEntry(const CString&, const CString&) {}

void CUrlHistoryCombo::DeleteEntry(int) {}

void CUrlHistoryCombo::DeleteAttachedTexts() {}

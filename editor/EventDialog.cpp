#include "editor/EventDialog.h"

#include "resources/DialogTemplates.h"

BEGIN_MESSAGE_MAP(CEventDialog, CDialog)
END_MESSAGE_MAP()

CEventDialog::CEventDialog(CWnd* parent) : CDialog(IDD_EVENT, parent) {}

CEventDialog::~CEventDialog() = default;

CSiteNode* CEventDialog::FindPageNode(const CString&, CSiteNode*) { return nullptr; }

void CEventDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CEventDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

void CEventDialog::OnOK() { CDialog::OnOK(); }

void CEventDialog::ShowLinkFromUrl() {}

void CEventDialog::OnSelchangeLinkType() {}

void CEventDialog::OnSelectPage() {}

/*
 * Keeps one list of class records for the whole program, so that an object can be made from a
 * class name. Registration stores only the record's address, so the record must outlive all
 * lookups.
 */
#include "platform/base/CRuntimeClass.h"

#include <string_view>
#include <vector>

namespace {

std::vector<const CRuntimeClass*>& Registered()
{
    // Built on first use, so static initialisers in any source file can register.
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts at this, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCWSTR className)
{
    if (!className)
        return nullptr;
    for (const CRuntimeClass* c : Registered()) {
        if (std::u16string_view(c->m_lpszClassName) == className)
            return c;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass& record) { Registered().push_back(&record); }

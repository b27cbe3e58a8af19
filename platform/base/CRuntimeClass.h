#pragma once
// CRuntimeClass: a class's name and how to make an object of it, so that objects can be created
// by class name. A class registers its record once (CRuntimeClassRegistration); CreateObject then
// finds it by name.

#include "platform/base/Types.h"

class CObject;

struct CRuntimeClass {
    LPCWSTR m_lpszClassName = u"";
    CObject* (*m_pfnCreateObject)() = nullptr;
    const CRuntimeClass* m_pBaseClass = nullptr;

    // A new object of the class, owned by the caller; null when the class cannot be created.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name (compared exactly), or null.
    static const CRuntimeClass* FromName(LPCWSTR className);
    // A new object of the registered class of that name, or null.
    static CObject* CreateObject(LPCWSTR className);
};

// Registers a class record for the life of the program; define one per class at namespace scope.
class CRuntimeClassRegistration {
public:
    explicit CRuntimeClassRegistration(const CRuntimeClass& record);
};

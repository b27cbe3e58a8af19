#pragma once
// CObject: the common base of the framework's serialisable and listable objects.

class CArchive;

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    virtual void Serialize(CArchive& ar);
};

#pragma once
// CFieldExchange: moves a recordset's bound columns into its members. A recordset lists its
// columns in DoFieldExchange with one RFX_ call each, in result-column order.

#include "platform/base/CString.h"

class CRecordset;

class CFieldExchange {
public:
    enum Operation { BindFieldToColumn, Fixup };
    enum FieldType { noFieldType, outputColumn };

    CFieldExchange(Operation operation, CRecordset* recordset) : m_nOperation(operation), m_prs(recordset) {}

    void SetFieldType(UINT fieldType) { m_nFieldType = fieldType; }

    const Operation m_nOperation;
    CRecordset* const m_prs;
    UINT m_nFieldType = noFieldType;
    // The result column the next RFX_ call stands for, counted from 1.
    int m_nColumn = 1;
};

// A text column of at most maxLength characters; NULL reads as an empty text.
void RFX_Text(CFieldExchange* fx, LPCTSTR name, CString& value, int maxLength = 255);
